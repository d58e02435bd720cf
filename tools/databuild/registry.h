#pragma once
// The data set builder's writers register themselves with DATASET_WRITER, so that each format
// lives in its own file. Writers run in the order of their names; each must be deterministic.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "edition.h"

namespace databuild {

struct BuildContext {
  std::filesystem::path root;  // the data folder being written
};

using Writer = void (*)(const BuildContext&);

struct WriterRegistration {
  WriterRegistration(const char* name, Writer writer);
};

// Writes bytes to root / relative (folders made as needed); throws on failure.
void write_file(const BuildContext& context, const std::string& relative, const std::vector<uint8_t>& bytes);

}  // namespace databuild

#define DATASET_WRITER(name)                                                                               \
  static void dataset_writer_##name(const ::databuild::BuildContext& context);                             \
  static const ::databuild::WriterRegistration dataset_registration_##name(#name, &dataset_writer_##name); \
  static void dataset_writer_##name(const ::databuild::BuildContext& context)
