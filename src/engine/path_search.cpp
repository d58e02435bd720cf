#include "engine/path_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/actor.h"
#include "engine/map_files.h"
#include "engine/map_geometry.h"

MoveStep move_queues[MOVE_QUEUE_ACTORS][MOVE_QUEUE_ENTRIES];
uint16_t move_queue_length[MOVE_QUEUE_ACTORS];

namespace {

// Nodes are found by their cell instead of by walking the lists, and OPEN is a list of small
// blocks that each know an upper bound of their f, so that the insertion point (before the
// first node whose f is equal or greater, in list order) is found without walking every node.
// Improved nodes keep their place in OPEN, so OPEN is not always sorted; a bound only ever
// overstates a block's f and is renewed whenever a scan passes through the block.

constexpr int kStartOffGrid = MAP_CELL_COUNT;  // node of a start just beside the grid
constexpr int kNodeCount = MAP_CELL_COUNT + 1;
constexpr uint8_t kOnClosed = 2;  // the list a handed-out record names

// What the search loop touches for every node, kept small so that the whole grid's worth stays
// in the cache: h is worked out from the cell when needed, the children are the neighbours that
// pass (the grid cannot change during a search), and a node's list is told by its stamp. The
// full records are written only for the route that is handed out.
struct HotNode {
  uint32_t stamp;  // open_stamp: on OPEN; open_stamp + 1: on CLOSED; below: not seen yet
  int32_t g;
  int32_t f;
  int32_t parent;
};
static_assert(sizeof(HotNode) == 16);

HotNode hot[kNodeCount];
SearchNode nodes[kNodeCount];
uint32_t open_stamp = 0;
uint32_t closed_stamp = 1;
int start_x = 0, start_y = 0;  // the start's cell, which may lie just beside the grid

constexpr int kBlockCapacity = 16;
constexpr int kLanes = 8;  // keys compared at once when looking for an insertion point

// OPEN holds each node as one key that orders by f and carries the node index in its low bits,
// so that an insertion moves one array. f is g + h: at most the node count plus the squared
// diagonal of a start just off the grid, well inside 17 bits. The top bit is flipped so that
// signed comparisons order the keys.
constexpr int kItemBits = 15;
static_assert(kNodeCount <= 1 << kItemBits);
static_assert(kNodeCount + 2 * MAP_CELLS * MAP_CELLS < 1 << (32 - kItemBits));

int32_t open_key(int32_t f, int item) {
  return static_cast<int32_t>((static_cast<uint32_t>(f) << kItemBits | static_cast<uint32_t>(item)) ^
                              0x80000000u);
}
int key_item(int32_t key) { return key & ((1 << kItemBits) - 1); }

using FourKeys = int32_t __attribute__((vector_size(16)));

// One bit per key of v[0 .. 8) that is at least key, found without a branch per key.
unsigned lanes_at_least(const int32_t* v, int32_t key) {
  FourKeys low, high;
  std::memcpy(&low, v, sizeof low);
  std::memcpy(&high, v + 4, sizeof high);
  const FourKeys bits = ((low >= key) & FourKeys{1, 2, 4, 8}) | ((high >= key) & FourKeys{16, 32, 64, 128});
  return static_cast<unsigned>(bits[0] | bits[1] | bits[2] | bits[3]);
}

// The first of count keys that is at least key, count when none is. It reads up to
// kLanes - 1 keys past the end, which the arrays it is used on keep in reserve. Most
// insertion points lie among the first few keys, which are looked at one by one.
inline int first_at_least(const int32_t* v, int count, int32_t key) {
  const int near = std::min(count, 8);
  for (int i = 0; i < near; ++i)
    if (v[i] >= key) return i;
  for (int i = near; i < count; i += kLanes) {
    unsigned bits = lanes_at_least(v + i, key);
    if (count - i < kLanes) bits &= (1u << (count - i)) - 1;
    if (bits != 0) return i + std::countr_zero(bits);
  }
  return count;
}

// A node on OPEN that gets a shorter route keeps its key as it was: a key only ever overstates
// its node's f, and a node a scan would stop at is checked against its own f first.
struct OpenBlock {
  int32_t start;  // the nodes are keys[start .. start + count)
  int32_t count;
  int32_t keys[2 * kBlockCapacity];  // room to move a block's worth from its last place
};

// The blocks lie in list order, each with an upper bound of its keys at the same index of a
// second array, so that the blocks which cannot hold the insertion point are passed over in one
// tight scan. Those before first_ are used up; they are dropped now and then.
class OpenList {
 public:
  void clear() {
    blocks_.clear();
    bound_.assign(kLanes - 1, INT32_MIN);
    first_ = 0;
  }
  bool empty() const { return first_ == blocks_.size(); }

  int pop_front() {
    OpenBlock& b = blocks_[first_];
    const int item = key_item(b.keys[b.start]);
    ++b.start;
    if (--b.count == 0) ++first_;
    return item;
  }

  // Inserts before the first node (in list order) whose f is equal to or greater than f.
  [[gnu::noinline]] void insert(int item, int32_t f) {
    if (first_ >= kDropAfter) drop_used_blocks();
    const int32_t least = open_key(f, 0);
    const int count = static_cast<int>(blocks_.size());
    for (int k = static_cast<int>(first_);;) {
      k += first_at_least(bound_.data() + k, count - k, least);
      if (k == count) break;
      OpenBlock& block = blocks_[static_cast<size_t>(k)];
      const int at = first_node_at_least(block, f, least);
      if (at < block.count) {
        insert_at(static_cast<size_t>(k), at, open_key(f, item));
        return;
      }
      bound_[static_cast<size_t>(k)] = keys_max(block);
      ++k;
    }
    if (empty()) new_block(blocks_.size());
    const size_t tail = blocks_.size() - 1;
    insert_at(tail, blocks_[tail].count, open_key(f, item));
  }

 private:
  static constexpr size_t kDropAfter = 64;

  void drop_used_blocks() {
    const auto used = static_cast<ptrdiff_t>(first_);
    blocks_.erase(blocks_.begin(), blocks_.begin() + used);
    bound_.erase(bound_.begin(), bound_.begin() + used);
    first_ = 0;
  }

  // A new empty block at place k of the list order.
  void new_block(size_t k) {
    blocks_.insert(blocks_.begin() + static_cast<ptrdiff_t>(k), OpenBlock{});
    bound_.insert(bound_.begin() + static_cast<ptrdiff_t>(k), INT32_MIN);
  }

  // The position (from the block's first node) of its first node whose f is at least f (whose
  // key is at least least), or its count; a key found out of date on the way is renewed.
  static int first_node_at_least(OpenBlock& block, int32_t f, int32_t least) {
    int32_t* keys = block.keys + block.start;
    for (int i = first_at_least(keys, block.count, least); i < block.count;
         i += 1 + first_at_least(keys + i + 1, block.count - i - 1, least)) {
      const int item = key_item(keys[i]);
      const int32_t actual = hot[item].f;
      if (actual >= f) return i;
      keys[i] = open_key(actual, item);
    }
    return block.count;
  }

  // An upper bound of the keys of the block's nodes.
  static int32_t keys_max(const OpenBlock& block) {
    int32_t m = INT32_MIN;
    for (int i = block.start; i < block.start + block.count; ++i) m = std::max(m, block.keys[i]);
    return m;
  }

  static void compact(OpenBlock& block) {
    if (block.start == 0) return;
    std::memmove(block.keys, block.keys + block.start, sizeof(int32_t) * static_cast<size_t>(block.count));
    block.start = 0;
  }

  // Inserts the key at position i of block k (counted from its first node).
  void insert_at(size_t k, int i, int32_t key) {
    if (blocks_[k].count == kBlockCapacity) {
      constexpr int half = kBlockCapacity / 2;
      new_block(k + 1);
      OpenBlock& block = blocks_[k];
      OpenBlock& upper = blocks_[k + 1];
      compact(block);
      std::memcpy(upper.keys, block.keys + half, sizeof(int32_t) * half);
      upper.count = half;
      block.count = half;
      bound_[k] = keys_max(block);
      bound_[k + 1] = keys_max(upper);
      if (i > half) {
        ++k;
        i -= half;
      }
    }
    OpenBlock& block = blocks_[k];
    if (block.start + block.count == kBlockCapacity) compact(block);
    const int at = block.start + i;
    // Moving a whole block's worth of keys, whatever the count, is a few wide moves and no call.
    int32_t moved[kBlockCapacity];
    std::memcpy(moved, block.keys + at, sizeof moved);
    std::memcpy(block.keys + at + 1, moved, sizeof moved);
    block.keys[at] = key;
    ++block.count;
    bound_[k] = std::max(bound_[k], key);
  }

  std::vector<OpenBlock> blocks_;
  std::vector<int32_t> bound_;  // an upper bound of each block's keys, then kLanes - 1 spares
  size_t first_ = 0;
};

OpenList open_list;
std::vector<int> path_stack;

int32_t squared_distance(int x0, int y0, int x1, int y1) {
  return (x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1);
}

inline int cell_passes(int x, int y, int actor) {
  if (!is_on_grid(x, y)) return 0;
  if (camera_path_search == 1) return 1;
  const int i = cell_index(x, y);
  if (cell_attributes[i].blocked != 0) return 0;
  if (units_block_paths == 0x8000) {
    uint16_t word = occupancy_grid[i];
    if (word != 0 && word != actor) return 0;
  }
  return 1;
}

constexpr int kNeighbourDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int kNeighbourDy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
constexpr int kNeighbourOffset[8] = {-MAP_CELLS - 1, -MAP_CELLS, -MAP_CELLS + 1, 1,
                                     MAP_CELLS + 1,  MAP_CELLS,  MAP_CELLS - 1,  -1};

int node_x(int n) { return n == kStartOffGrid ? start_x : n % MAP_CELLS; }
int node_y(int n) { return n == kStartOffGrid ? start_y : n / MAP_CELLS; }

// One search under the switches of its start, which cannot change while it runs; each
// combination gets a loop of its own.
template <bool kEveryCellPasses, bool kFiguresBlock>
class Search {
 public:
  Search(int x1, int y1, int actor) : x1_(x1), y1_(y1), goal_(cell_index(x1, y1)), actor_(actor) {}

  // The goal's node index or -1; the start is on OPEN.
  int run() {
    while (!open_list.empty()) {
      const int n = open_list.pop_front();
      HotNode& node = hot[n];
      node.stamp = closed_stamp;
      if (n == goal_) return n;
      const int x = node_x(n);
      const int y = node_y(n);
      const int g = node.g + 1;
      for_each_child(
          n, x, y, [&](int c, int cx, int cy) __attribute__((always_inline)) { reach(n, c, cx, cy, g); });
    }
    return -1;
  }

 private:
  bool passes(int c) const {
    if constexpr (kEveryCellPasses) {
      return true;
    } else {
      if (cell_attributes[c].blocked != 0) return false;
      if constexpr (kFiguresBlock) {
        const uint16_t word = occupancy_grid[c];
        if (word != 0 && word != actor_) return false;
      }
      return true;
    }
  }

  // Node c at (x, y), a child of the node n being expanded, reached in g steps.
  [[gnu::always_inline]] void reach(int n, int c, int x, int y, int g) {
    HotNode& other = hot[c];
    if (other.stamp >= open_stamp) {
      if (g < other.g) {
        other.f += g - other.g;
        other.g = g;
        other.parent = n;
        if (other.stamp == closed_stamp) pass_improvement_down(c);
      }
      return;
    }
    const int dx = x - x1_;
    const int dy = y - y1_;
    other = {open_stamp, g, g + dx * dx + dy * dy, n};
    open_list.insert(c, other.f);
  }

  // Calls visit(c, cx, cy) for every neighbour c at (cx, cy) of node n at (x, y) that passes,
  // in neighbour order; these are the node's children once it has been expanded. Away from the
  // grid's edge no neighbour needs a bounds check.
  template <class Visit>
  [[gnu::always_inline]] void for_each_child(int n, int x, int y, Visit&& visit) const {
    if (x > 0 && x < MAP_CELLS - 1 && y > 0 && y < MAP_CELLS - 1) {
      [&]<int... K>(std::integer_sequence<int, K...>) {
        ((passes(n + kNeighbourOffset[K])
              ? visit(n + kNeighbourOffset[K], x + kNeighbourDx[K], y + kNeighbourDy[K])
              : void()),
         ...);
      }
      (std::make_integer_sequence<int, 8>{});
      return;
    }
    for (int k = 0; k < 8; ++k) {
      const int nx = x + kNeighbourDx[k];
      const int ny = y + kNeighbourDy[k];
      if (!is_on_grid(nx, ny)) continue;
      const int c = cell_index(nx, ny);
      if (passes(c)) visit(c, nx, ny);
    }
  }

  // Gives every child of an expanded node n that is improved by going through n its shorter
  // route; each improved child is pushed to pass it on in turn. The node being expanded is
  // never among them (what is passed down through a neighbour ends at least one step past
  // it), so every closed node reached here has been expanded in full.
  void relax_children(int n) {
    if (hot[n].stamp != closed_stamp) return;  // not expanded: no children
    const int g = hot[n].g + 1;
    for_each_child(n, node_x(n), node_y(n), [&](int c, int, int) {
      HotNode& child = hot[c];
      if (g < child.g) {
        child.f += g - child.g;
        child.g = g;
        child.parent = n;
        path_stack.push_back(c);
      }
    });
  }

  void pass_improvement_down(int n) {
    relax_children(n);
    while (!path_stack.empty()) {
      const int m = path_stack.back();
      path_stack.pop_back();
      relax_children(m);
    }
  }

  int x1_, y1_, goal_, actor_;
};

// The search proper; the goal's node index or -1.
int search(int x0, int y0, int x1, int y1, int actor) {
  start_x = x0;
  start_y = y0;
  // A start more than one cell off the grid has no neighbour that can pass; a goal off the
  // grid is never entered. Both end as an exhausted search would, without the cost.
  bool start_near_grid = x0 >= -1 && x0 <= MAP_CELLS && y0 >= -1 && y0 <= MAP_CELLS;
  if (!start_near_grid || !is_on_grid(x1, y1)) {
    if (x0 != x1 || y0 != y1) return -1;
    // Start and goal are the same cell off the grid: a route of no steps.
    hot[kStartOffGrid] = {0, 0, 0, -1};
    return kStartOffGrid;
  }

  if (closed_stamp >= UINT32_MAX - 2) {
    for (HotNode& n : hot) n.stamp = 0;
    closed_stamp = 1;
  }
  open_stamp = closed_stamp + 1;
  closed_stamp = open_stamp + 1;
  open_list.clear();
  path_stack.clear();

  const int start = is_on_grid(x0, y0) ? cell_index(x0, y0) : kStartOffGrid;
  const int32_t h = squared_distance(x0, y0, x1, y1);
  hot[start] = {open_stamp, 0, h, -1};
  open_list.insert(start, h);

  if (camera_path_search == 1) return Search<true, false>(x1, y1, actor).run();
  if (units_block_paths == 0x8000) return Search<false, true>(x1, y1, actor).run();
  return Search<false, false>(x1, y1, actor).run();
}

// The direction of a single cell step (dx, dy), each -1..1.
int step_direction(int dx, int dy) {
  static constexpr int table[3][3] = {{2, 3, 4}, {1, 0, 5}, {8, 7, 6}};  // [dx + 1][dy + 1]
  return table[dx + 1][dy + 1];
}

// The full record of every node on the route that ends at node n, as the expansion left them:
// the goal was taken from OPEN but not expanded, so it has no children yet.
void write_route_records(int n, int x1, int y1, int actor) {
  for (int i = n; i >= 0; i = hot[i].parent) {
    SearchNode& node = nodes[i];
    const int x = node_x(i);
    const int y = node_y(i);
    node.g = hot[i].g;
    node.f = hot[i].f;
    node.h = squared_distance(x, y, x1, y1);
    node.x = static_cast<int16_t>(x);
    node.y = static_cast<int16_t>(y);
    node.parent = hot[i].parent;
    node.list = kOnClosed;
    node.child_count = 0;
    if (i == n) continue;
    for (int k = 0; k < 8; ++k)
      if (cell_passes(x + kNeighbourDx[k], y + kNeighbourDy[k], actor))
        node.children[node.child_count++] =
            static_cast<uint16_t>(cell_index(x + kNeighbourDx[k], y + kNeighbourDy[k]));
  }
}

}  // namespace

int is_cell_passable(int x, int y, int actor) { return cell_passes(x, y, actor); }

int direction_between(int x0, int y0, int x1, int y1) {
  int dx = (x1 > x0) - (x1 < x0);
  int dy = (y1 > y0) - (y1 < y0);
  int d = step_direction(dx, dy);
  if (d == 0) actor_table[0].state = 1;
  return d;
}

const SearchNode* astar_search(int x0, int y0, int x1, int y1, int actor) {
  int n = search(x0, y0, x1, y1, actor);
  if (n < 0) return nullptr;
  write_route_records(n, x1, y1, actor);
  return &nodes[n];
}

const SearchNode* search_node_parent(const SearchNode* node) {
  return node == nullptr || node->parent < 0 ? nullptr : &nodes[node->parent];
}

int find_path(int x0, int y0, int x1, int y1, int actor, uint16_t step_length) {
  if (actor < 0 || actor >= MOVE_QUEUE_ACTORS) return 1;
  int n = search(x0, y0, x1, y1, actor);
  if (n < 0) {
    move_queue_length[actor] = 1;
    actor_table[actor].state = 1;
    return 1;
  }

  // The runs, from the goal back to the start.
  static MoveStep runs[MAP_CELL_COUNT];
  int run_count = 0;
  int previous = 0;
  for (int child = n; hot[child].parent >= 0; child = hot[child].parent) {
    const int parent = hot[child].parent;
    int forward = step_direction(node_x(child) - node_x(parent), node_y(child) - node_y(parent));
    uint16_t units = forward == 4 || forward == 8 ? static_cast<uint16_t>(step_length * 2) : step_length;
    if (forward != previous) {
      runs[run_count++] = {static_cast<uint16_t>(forward), units, 0};
      previous = forward;
    } else {
      runs[run_count - 1].length = static_cast<uint16_t>(runs[run_count - 1].length + units);
    }
  }
  if (run_count == 0) {
    move_queue_length[actor] = 1;
    actor_table[actor].state = 1;
    return 0;
  }

  // Walking order is the reverse; a route of more runs than the queue holds stops early.
  const int kept = std::min(run_count, MOVE_QUEUE_ENTRIES);
  for (int i = 0; i < kept; ++i) {
    const MoveStep& run = runs[run_count - 1 - i];
    move_queues[actor][i].direction = run.direction;
    move_queues[actor][i].length = run.length;
  }
  move_queue_length[actor] = static_cast<uint16_t>(kept);
  actor_table[0].state = 1;
  actor_table[actor].state = 0;
  actor_table[actor].queue_pos = 0;
  return 0;
}

void reset_path_search_state() {
  std::memset(move_queues, 0, sizeof move_queues);
  std::memset(move_queue_length, 0, sizeof move_queue_length);
}
