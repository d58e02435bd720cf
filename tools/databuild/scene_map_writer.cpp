// The maps of the towns and the event scenes. Packing a map is the slow part of the builder,
// so the maps are packed side by side on a few threads; each map's bytes depend on its layout
// alone, so the result is the same whatever the order.
#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "databuild/registry.h"
#include "databuild/scene_maps.h"
#include "story/event/event_table.h"

namespace {

struct MapJob {
  std::vector<std::string> names;  // files under "map/" that get these bytes
  std::function<databuild::MapLayout()> layout;
};

std::vector<MapJob> scene_map_jobs() {
  std::vector<MapJob> jobs;
  for (const databuild::TownPlan& plan : databuild::town_plans()) {
    char name[16];
    std::snprintf(name, sizeof name, "tmap%02d.map", plan.number);
    jobs.push_back({{name}, [plan] { return databuild::make_town_map(plan); }});
  }
  // The event maps that are not town maps, by theme.
  std::map<std::string, std::vector<std::string>> by_theme;
  for (const EventRecord& r : event_table) {
    const std::string map = r.map;
    if (map.rfind("tmap", 0) == 0) continue;
    std::vector<std::string>& names = by_theme[databuild::event_theme(map).label];
    if (std::find(names.begin(), names.end(), map) == names.end()) names.push_back(map);
  }
  for (auto& [label, names] : by_theme) {
    const databuild::EventTheme& theme = databuild::event_theme(names.front());
    jobs.push_back({names, [&theme] { return databuild::make_event_map(theme); }});
  }
  return jobs;
}

}  // namespace

DATASET_WRITER(scene_maps) {
  const std::vector<MapJob> jobs = scene_map_jobs();
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  std::vector<std::vector<uint8_t>> packed(jobs.size());
  for (size_t first = 0; first < jobs.size(); first += threads) {
    std::vector<std::future<std::vector<uint8_t>>> running;
    for (size_t i = first; i < jobs.size() && i < first + threads; ++i)
      running.push_back(std::async(std::launch::async, [&jobs, i] { return jobs[i].layout().encode(); }));
    for (size_t i = 0; i < running.size(); ++i) packed[first + i] = running[i].get();
  }
  for (size_t i = 0; i < jobs.size(); ++i)
    for (const std::string& name : jobs[i].names) databuild::write_file(context, "map/" + name, packed[i]);
}
