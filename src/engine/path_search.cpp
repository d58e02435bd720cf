#include "engine/path_search.h"

#include <algorithm>
#include <cstring>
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
// Improved nodes keep their place in OPEN, so OPEN is not always sorted; the bound only ever
// overstates a block's f and is made exact again whenever the block is scanned.

constexpr int kStartOffGrid = MAP_CELL_COUNT;  // node of a start just beside the grid
constexpr int kNodeCount = MAP_CELL_COUNT + 1;
constexpr uint8_t kOnOpen = 1;
constexpr uint8_t kOnClosed = 2;

SearchNode nodes[kNodeCount];
uint32_t node_stamp[kNodeCount];
uint32_t current_stamp = 0;

constexpr int kBlockCapacity = 64;

// Each block keeps its nodes' f beside them, so that finding the insertion point reads one
// small array; the copy is updated whenever a node on OPEN gets a shorter route.
struct OpenBlock {
  int32_t rank;   // its place in the list order (an index of OpenList::order_)
  int32_t start;  // the nodes are items[start .. start + count)
  int32_t count;
  uint16_t items[kBlockCapacity];
  int32_t fs[kBlockCapacity];
};

int32_t node_block[kNodeCount];  // the block that holds a node on OPEN

class OpenList {
 public:
  void clear() {
    blocks_.clear();
    free_.clear();
    order_.clear();
    bound_.clear();
    first_ = 0;
  }
  bool empty() const { return first_ == order_.size(); }

  int pop_front() {
    const int head = order_[first_];
    OpenBlock& b = blocks_[head];
    int item = b.items[b.start];
    ++b.start;
    if (--b.count == 0) {
      free_.push_back(head);
      ++first_;
    }
    return item;
  }

  // Inserts before the first node (in list order) whose f is equal to or greater than f. The
  // blocks' bounds lie side by side in list order, so the blocks that cannot hold such a node
  // are passed over in one tight scan.
  void insert(int item, int32_t f) {
    const size_t count = order_.size();
    for (size_t k = first_; k < count; ++k) {
      if (bound_[k] < f) continue;
      const int b = order_[k];
      OpenBlock& block = blocks_[b];
      const int at = first_at_least(block.fs + block.start, block.count, f);
      if (at < block.count) {
        insert_at(b, at, item, f);
        return;
      }
      bound_[k] = exact_max(block);
    }
    if (empty()) new_block(order_.size());
    const int tail = order_.back();
    insert_at(tail, blocks_[tail].count, item, f);
  }

  // A node on OPEN got a smaller f; it keeps its place.
  void lower(int item, int32_t f) {
    OpenBlock& block = blocks_[node_block[item]];
    for (int i = block.start; i < block.start + block.count; ++i)
      if (block.items[i] == item) {
        block.fs[i] = f;
        return;
      }
  }

 private:
  // A new empty block at place rank of the list order; the blocks after it move down one.
  int new_block(size_t rank) {
    int b;
    if (!free_.empty()) {
      b = free_.back();
      free_.pop_back();
    } else {
      b = static_cast<int>(blocks_.size());
      blocks_.emplace_back();
    }
    blocks_[b].start = 0;
    blocks_[b].count = 0;
    order_.insert(order_.begin() + static_cast<ptrdiff_t>(rank), b);
    bound_.insert(bound_.begin() + static_cast<ptrdiff_t>(rank), INT32_MIN);
    for (size_t k = rank; k < order_.size(); ++k) blocks_[order_[k]].rank = static_cast<int32_t>(k);
    return b;
  }

  // The first of count values that is at least f (count when none is), eight at a time so
  // that each eight compare without a branch.
  static int first_at_least(const int32_t* fs, int count, int32_t f) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
      int any = 0;
      for (int j = 0; j < 8; ++j) any |= fs[i + j] >= f;
      if (any != 0) break;
    }
    for (; i < count; ++i)
      if (fs[i] >= f) return i;
    return count;
  }

  static int32_t exact_max(const OpenBlock& block) {
    int32_t m = INT32_MIN;
    for (int i = block.start; i < block.start + block.count; ++i) m = std::max(m, block.fs[i]);
    return m;
  }

  static void compact(OpenBlock& block) {
    if (block.start == 0) return;
    std::memmove(block.items, block.items + block.start, sizeof(uint16_t) * static_cast<size_t>(block.count));
    std::memmove(block.fs, block.fs + block.start, sizeof(int32_t) * static_cast<size_t>(block.count));
    block.start = 0;
  }

  // Inserts at position i of block b (counted from its first node).
  void insert_at(int b, int i, int item, int32_t f) {
    if (blocks_[b].count == kBlockCapacity) {
      constexpr int half = kBlockCapacity / 2;
      int nb = new_block(static_cast<size_t>(blocks_[b].rank) + 1);  // may move blocks_
      OpenBlock& block = blocks_[b];
      OpenBlock& upper = blocks_[nb];
      compact(block);
      std::memcpy(upper.items, block.items + half, sizeof(uint16_t) * half);
      std::memcpy(upper.fs, block.fs + half, sizeof(int32_t) * half);
      for (int k = 0; k < half; ++k) node_block[upper.items[k]] = nb;
      upper.count = half;
      block.count = half;
      bound_[static_cast<size_t>(block.rank)] = exact_max(block);
      bound_[static_cast<size_t>(upper.rank)] = exact_max(upper);
      if (i > half) {
        b = nb;
        i -= half;
      }
    }
    OpenBlock& block = blocks_[b];
    if (block.start + block.count == kBlockCapacity) compact(block);
    const int at = block.start + i;
    const size_t tail = static_cast<size_t>(block.count - i);
    std::memmove(block.items + at + 1, block.items + at, sizeof(uint16_t) * tail);
    std::memmove(block.fs + at + 1, block.fs + at, sizeof(int32_t) * tail);
    block.items[at] = static_cast<uint16_t>(item);
    block.fs[at] = f;
    ++block.count;
    int32_t& bound = bound_[static_cast<size_t>(block.rank)];
    bound = std::max(bound, f);
    node_block[item] = b;
  }

  std::vector<OpenBlock> blocks_;
  std::vector<int> free_;
  std::vector<int> order_;      // the blocks in list order; those before first_ are used up
  std::vector<int32_t> bound_;  // an upper bound of each block's f, in the same order
  size_t first_ = 0;
};

OpenList open_list;
std::vector<int> path_stack;

int32_t squared_distance(int x0, int y0, int x1, int y1) {
  return (x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1);
}

// Gives every child of n that is improved by going through n its shorter route, and passes
// each improvement on through that child's own children.
void relax_children(int n) {
  const SearchNode& parent = nodes[n];
  for (int k = 0; k < parent.child_count; ++k) {
    int c = parent.children[k];
    SearchNode& child = nodes[c];
    if (parent.g + 1 < child.g) {
      child.g = parent.g + 1;
      child.f = child.h + child.g;
      child.parent = n;
      if (child.list == kOnOpen) open_list.lower(c, child.f);
      path_stack.push_back(c);
    }
  }
}

void pass_improvement_down(int n) {
  relax_children(n);
  while (!path_stack.empty()) {
    int m = path_stack.back();
    path_stack.pop_back();
    relax_children(m);
  }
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

// The search proper; the goal's node index or -1.
int search(int x0, int y0, int x1, int y1, int actor) {
  // A start more than one cell off the grid has no neighbour that can pass; a goal off the
  // grid is never entered. Both end as an exhausted search would, without the cost.
  bool start_near_grid = x0 >= -1 && x0 <= MAP_CELLS && y0 >= -1 && y0 <= MAP_CELLS;
  if (!start_near_grid || !is_on_grid(x1, y1)) {
    if (x0 != x1 || y0 != y1) return -1;
    // Start and goal are the same cell off the grid: a route of no steps.
    ++current_stamp;
    SearchNode& s = nodes[kStartOffGrid];
    s = {};
    s.x = static_cast<int16_t>(x0);
    s.y = static_cast<int16_t>(y0);
    s.parent = -1;
    return kStartOffGrid;
  }

  if (++current_stamp == 0) {
    std::memset(node_stamp, 0, sizeof node_stamp);
    current_stamp = 1;
  }
  open_list.clear();
  path_stack.clear();

  int start = is_on_grid(x0, y0) ? cell_index(x0, y0) : kStartOffGrid;
  SearchNode& s = nodes[start];
  s.g = 0;
  s.h = squared_distance(x0, y0, x1, y1);
  s.f = s.h;
  s.x = static_cast<int16_t>(x0);
  s.y = static_cast<int16_t>(y0);
  s.parent = -1;
  s.child_count = 0;
  s.list = kOnOpen;
  node_stamp[start] = current_stamp;
  open_list.insert(start, s.f);

  // The switches cannot change during a search.
  const bool every_cell_passes = camera_path_search == 1;
  const bool figures_block = units_block_paths == 0x8000;
  auto passes = [&](int x, int y) {
    if (!is_on_grid(x, y)) return false;
    if (every_cell_passes) return true;
    const int i = cell_index(x, y);
    if (cell_attributes[i].blocked != 0) return false;
    if (figures_block) {
      const uint16_t word = occupancy_grid[i];
      if (word != 0 && word != actor) return false;
    }
    return true;
  };

  while (!open_list.empty()) {
    int n = open_list.pop_front();
    SearchNode& node = nodes[n];
    node.list = kOnClosed;
    if (node.x == x1 && node.y == y1) return n;

    const int g = node.g + 1;
    for (int k = 0; k < 8; ++k) {
      const int nx = node.x + kNeighbourDx[k];
      const int ny = node.y + kNeighbourDy[k];
      if (!passes(nx, ny)) continue;
      const int c = cell_index(nx, ny);
      SearchNode& other = nodes[c];
      if (node_stamp[c] == current_stamp) {
        node.children[node.child_count++] = static_cast<uint16_t>(c);
        if (g < other.g) {
          other.parent = n;
          other.g = g;
          other.f = other.h + g;
          if (other.list == kOnClosed)
            pass_improvement_down(c);
          else
            open_list.lower(c, other.f);
        }
        continue;
      }
      node_stamp[c] = current_stamp;
      other.g = g;
      other.h = squared_distance(nx, ny, x1, y1);
      other.f = g + other.h;
      other.x = static_cast<int16_t>(nx);
      other.y = static_cast<int16_t>(ny);
      other.parent = n;
      other.child_count = 0;
      other.list = kOnOpen;
      open_list.insert(c, other.f);
      node.children[node.child_count++] = static_cast<uint16_t>(c);
    }
  }
  return -1;
}

// The direction of a single cell step (dx, dy), each -1..1.
int step_direction(int dx, int dy) {
  static constexpr int table[3][3] = {{2, 3, 4}, {1, 0, 5}, {8, 7, 6}};  // [dx + 1][dy + 1]
  return table[dx + 1][dy + 1];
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
  return n < 0 ? nullptr : &nodes[n];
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
  for (int child = n; nodes[child].parent >= 0; child = nodes[child].parent) {
    const SearchNode& c = nodes[child];
    const SearchNode& p = nodes[c.parent];
    int forward = step_direction(c.x - p.x, c.y - p.y);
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
