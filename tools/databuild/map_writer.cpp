// The map files of the data set.
#include "databuild/registry.h"
#include "databuild/sample_map.h"

DATASET_WRITER(map_sample) {
  databuild::write_file(context, "map/sample.map", databuild::make_sample_map().encode());
}
