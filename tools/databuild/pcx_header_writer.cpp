// "pcxhead.dat": the Korean edition copies its screenshots' header from this file.
#include "databuild/registry.h"
#include "engine/screenshot.h"

DATASET_WRITER(pcx_header) {
  if constexpr (kKoreanEdition) {
    const PcxHeader header = screenshot_header();
    databuild::write_file(context, "pcxhead.dat", std::vector<uint8_t>(header.begin(), header.end()));
  }
}
