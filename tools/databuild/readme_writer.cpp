// A note in the data folder saying what it is.
#include <string>

#include "databuild/registry.h"

DATASET_WRITER(aaa_readme) {
  std::string text = kKoreanEdition ? "Synthetic data set of the Korean edition (Talvorn).\n"
                                    : "Synthetic data set of the English edition (Marvix).\n";
  databuild::write_file(context, "README.txt", std::vector<uint8_t>(text.begin(), text.end()));
}
