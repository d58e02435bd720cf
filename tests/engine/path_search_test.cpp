/*
 * Checks the route finder through the global state it reads and writes: grids of blocked and
 * occupied cells go in, and a return code, actor states and a queue of direction and length runs
 * come out. The early tests compare that queue with routes worked by hand. The later ones run
 * find_path and a plain reference search, oracle::find_path, on the same grid and demand equal
 * outcomes. Both searches write to the same tables, so the first outcome has to be copied out
 * before the second search runs.
 */
#include "engine/path_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/actor.h"
#include "engine/map_files.h"
#include "support/path_search_oracle.h"

namespace {

// The two fields of a queue entry that the tests compare; the entry's third field takes no part.
struct QueuedRun {
  uint16_t direction, length;
  bool operator==(const QueuedRun&) const = default;
};

void PrintTo(const QueuedRun& r, std::ostream* os) { *os << "{" << r.direction << ", " << r.length << "}"; }

std::vector<QueuedRun> queue_of(int actor) {
  std::vector<QueuedRun> runs;
  // The second bound keeps the read inside the actor's own row. A length of 1 can also come with
  // no entry written (see StartOnTheGoalWritesNoEntry), and then the run read here is whatever the
  // row held before.
  for (int i = 0; i < move_queue_length[actor] && i < MOVE_QUEUE_ENTRIES; ++i)
    runs.push_back({move_queues[actor][i].direction, move_queues[actor][i].length});
  return runs;
}

// GoogleTest runs SetUp once per test, so a test that loops over cases calls it again itself when
// a case must not see what the last one left in the global tables.
class PathSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(cell_attributes, 0, sizeof cell_attributes);
    reset_actor_state();
    reset_path_search_state();
    map_cols = map_rows = 150;
  }
  static void block(int x, int y) { cell_attributes[cell_index(x, y)].blocked = 1; }
};

TEST_F(PathSearch, StraightRoutesAreOneRunAndHorizontalStepsCountTwice) {
  // Five steps of 12 make 60. Directions 4 and 8, where x and y change in opposite senses, count
  // twice per cell and so give 120.
  struct Case {
    int direction;
    uint16_t length;
  } cases[] = {{1, 60}, {2, 60}, {3, 60}, {4, 120}, {5, 60}, {6, 60}, {7, 60}, {8, 120}};
  for (const Case& c : cases) {
    SetUp();
    CellStep s = direction_step(c.direction);
    EXPECT_EQ(find_path(50, 50, 50 + 5 * s.dx, 50 + 5 * s.dy, 3, 12), 0);
    EXPECT_EQ(queue_of(3), (std::vector<QueuedRun>{{static_cast<uint16_t>(c.direction), c.length}}))
        << "direction " << c.direction;
    EXPECT_EQ(actor_table[3].state, 0);
    EXPECT_EQ(actor_table[3].queue_pos, 0);
    EXPECT_EQ(actor_table[0].state, 1) << "slot 0 is set standing before the actor starts walking";
  }
}

// The searcher is slot 0 here, so that slot gets both writes: standing (1), then walking (0). The
// final 0 pins their order; swapped, the slot would end at 1.
TEST_F(PathSearch, TheCameraActorEndsWalking) {
  actor_table[0].state = 9;
  EXPECT_EQ(find_path(10, 10, 14, 10, 0, 1), 0);
  EXPECT_EQ(actor_table[0].state, 0);
  EXPECT_EQ(queue_of(0), (std::vector<QueuedRun>{{7, 4}}));
}

TEST_F(PathSearch, ARouteThatTurnsStartsWithTheStartsRun) {
  // Worked by hand: the squared distance draws the search along the diagonal first.
  EXPECT_EQ(find_path(10, 10, 15, 12, 1, 12), 0);
  // Two steps in direction 6 reach (12, 12) for 24, then three in direction 7 reach (15, 12) for
  // 36. The queue runs from start to goal, although the search's nodes link from the goal back to
  // the start.
  EXPECT_EQ(queue_of(1), (std::vector<QueuedRun>{{6, 24}, {7, 36}}));
}

TEST_F(PathSearch, AmongEqualFTheNewestNodeIsExpandedFirst) {
  // Around a blocked cell, (11, 9) and (11, 11) both have f 3; (11, 11) was added last.
  block(11, 10);
  // Both cells have g 1 and a squared distance of 1 + 1 to the goal, hence f 3. Going by (11, 11)
  // takes one step in direction 6 and one in direction 8, which counts twice: 12, then 24.
  // Expanding the older node first would give the mirrored route by (11, 9).
  EXPECT_EQ(find_path(10, 10, 12, 10, 1, 12), 0);
  EXPECT_EQ(queue_of(1), (std::vector<QueuedRun>{{6, 12}, {8, 24}}));
}

TEST_F(PathSearch, RoutesGoRoundAWall) {
  for (int y = 5; y <= 15; ++y) block(12, y);
  EXPECT_EQ(find_path(10, 10, 14, 10, 1, 1), 0);
  // Worked by hand: up the near side of the wall, round its top end and down the far side.
  std::vector<QueuedRun> runs = queue_of(1);
  int x = 10, y = 10;
  for (const QueuedRun& r : runs) {
    // Turns a length back into cells: with a step of 1, a length of 6 is three cells in direction
    // 8 but six in direction 1.
    for (int i = 0; i < r.length / (r.direction == 4 || r.direction == 8 ? 2 : 1); ++i) {
      x += direction_step(r.direction).dx;
      y += direction_step(r.direction).dy;
      EXPECT_FALSE(x == 12 && y >= 5 && y <= 15) << "walked into the wall at " << x << "," << y;
    }
  }
  EXPECT_EQ(x, 14);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(oracle::find_path(10, 10, 14, 10, 2, 1), 0);
  EXPECT_EQ(queue_of(2), runs);
}

// The preset 7 and 9 tell a write from no write. A failed search sets the queue length to 1 and
// the actor to standing, but leaves slot 0 alone, unlike a search that starts a walk.
TEST_F(PathSearch, ABoxedInGoalHasNoRoute) {
  for (int k = 0; k < 8; ++k) block(20 + direction_step(k + 1).dx, 20 + direction_step(k + 1).dy);
  actor_table[0].state = 7;
  move_queue_length[2] = 9;
  EXPECT_EQ(find_path(10, 10, 20, 20, 2, 12), 1);
  EXPECT_EQ(move_queue_length[2], 1);
  EXPECT_EQ(actor_table[2].state, 1);
  EXPECT_EQ(actor_table[0].state, 7);
}

// A result of 0 does not promise a queued walk: the length becomes 1 while entry 0 keeps its old
// 77. The actor's state, standing (1) instead of walking (0), is what tells the two apart.
TEST_F(PathSearch, StartOnTheGoalWritesNoEntry) {
  move_queues[2][0] = {5, 77, 3};
  actor_table[0].state = 7;
  EXPECT_EQ(find_path(30, 30, 30, 30, 2, 12), 0);
  EXPECT_EQ(move_queue_length[2], 1);
  EXPECT_EQ(actor_table[2].state, 1);
  EXPECT_EQ(move_queues[2][0].length, 77);
  EXPECT_EQ(actor_table[0].state, 7);
}

TEST_F(PathSearch, InBattleOtherFiguresBlockButTheSearchersOwnCellDoesNot) {
  units_block_paths = 0x8000;
  occupancy_grid[cell_index(12, 10)] = 3;  // the searcher's own (a large figure's) cell
  EXPECT_EQ(find_path(10, 10, 14, 10, 3, 12), 0);
  EXPECT_EQ(queue_of(3), (std::vector<QueuedRun>{{7, 48}}));

  occupancy_grid[cell_index(12, 10)] = 5;  // another figure
  EXPECT_EQ(find_path(10, 10, 14, 10, 3, 12), 0);
  EXPECT_NE(queue_of(3), (std::vector<QueuedRun>{{7, 48}}));

  // With the mark set, the value no longer counts as the searcher's own number, so the cell blocks
  // even actor 3.
  occupancy_grid[cell_index(12, 10)] = OCCUPANCY_MARK | 3;  // a marked cell of its own
  EXPECT_EQ(is_cell_passable(12, 10, 3), 0);

  units_block_paths = 0;  // outside battles figures do not block
  occupancy_grid[cell_index(12, 10)] = 5;
  EXPECT_EQ(find_path(10, 10, 14, 10, 3, 12), 0);
  EXPECT_EQ(queue_of(3), (std::vector<QueuedRun>{{7, 48}}));
}

TEST_F(PathSearch, PassableCells) {
  block(5, 5);
  occupancy_grid[cell_index(6, 6)] = 4;
  // The grid's bounds hold for everyone: x = -1 and x = 150 fail even with the camera flag. Inside
  // the grid that flag overrides both blocked cells and figures, as (5, 5) and (6, 6) show. Each
  // case sets both flags, so none depends on the case before it.
  struct Case {
    int x, y, actor;
    uint16_t camera, units;
    int passes;
  } cases[] = {
      {5, 5, 1, 0, 0, 0},      {5, 5, 1, 1, 0, 1},     {-1, 5, 1, 1, 0, 0},     {150, 5, 1, 1, 0, 0},
      {5, 150, 1, 0, 0, 0},    {6, 6, 1, 0, 0, 1},     {6, 6, 1, 0, 0x8000, 0}, {6, 6, 4, 0, 0x8000, 1},
      {6, 6, 1, 1, 0x8000, 1}, {149, 149, 1, 0, 0, 1}, {0, 0, 1, 0, 0x8000, 1},
  };
  for (const Case& c : cases) {
    camera_path_search = c.camera;
    units_block_paths = c.units;
    EXPECT_EQ(is_cell_passable(c.x, c.y, c.actor), c.passes) << c.x << "," << c.y << " actor " << c.actor;
  }
}

TEST_F(PathSearch, DirectionBetweenTakesTheSigns) {
  struct Case {
    int dx, dy, direction;
  } cases[] = {{0, -9, 1}, {-3, -1, 2}, {-2, 0, 3},  {-1, 7, 4},
               {0, 1, 5},  {4, 4, 6},   {100, 0, 7}, {1, -50, 8}};
  for (const Case& c : cases) {
    actor_table[0].state = 9;
    EXPECT_EQ(direction_between(10, 10, 10 + c.dx, 10 + c.dy), c.direction);
    EXPECT_EQ(actor_table[0].state, 9);
    EXPECT_EQ(opposite_direction(c.direction), direction_between(10 + c.dx, 10 + c.dy, 10, 10));
  }
  // Equal cells have no direction, and asking for one has a side effect: slot 0 is set standing,
  // over the 9 the loop left there.
  EXPECT_EQ(direction_between(3, 4, 3, 4), 0);
  EXPECT_EQ(actor_table[0].state, 1);
}

TEST_F(PathSearch, CellsNeverShareANodeWhateverTheMapsColumnCount) {
  // With keys of x + y * map_cols, (10, 0) and (0, 1) would be one node on a 10-column map.
  map_cols = 10;
  EXPECT_EQ(find_path(0, 0, 20, 0, 1, 12), 0);
  EXPECT_EQ(queue_of(1), (std::vector<QueuedRun>{{7, 240}}));
  EXPECT_EQ(find_path(0, 1, 10, 0, 1, 12), 0);
  // One step in direction 8 reaches (1, 0) and counts 24; nine steps along x then count 108.
  EXPECT_EQ(queue_of(1), (std::vector<QueuedRun>{{8, 24}, {7, 108}}));
  EXPECT_EQ(oracle::find_path(0, 1, 10, 0, 2, 12), 0);
  EXPECT_EQ(queue_of(2), queue_of(1));
}

TEST_F(PathSearch, ARouteOfMoreThanAHundredRunsStopsEarly) {
  // A chain of cells whose steps alternate between directions 7 and 6, 120 steps long.
  for (int i = 0; i < MAP_CELL_COUNT; ++i) cell_attributes[i].blocked = 1;
  // Opens a single cell in each column from 10 to 130, which forces the route. Each run is one
  // cell long, so the walk needs 120 runs, more than a queue holds.
  int x = 10, y = 10;
  cell_attributes[cell_index(x, y)].blocked = 0;
  for (int step = 0; step < 120; ++step) {
    x += 1;
    if (step % 2 == 1) y += 1;
    cell_attributes[cell_index(x, y)].blocked = 0;
  }
  move_queues[4][0] = {9, 9, 9};  // the next actor's queue must stay as it is
  // The result is 0 although the queue is cut off, so success does not mean that the queued runs
  // reach the goal.
  EXPECT_EQ(find_path(10, 10, x, y, 3, 12), 0);
  ASSERT_EQ(move_queue_length[3], MOVE_QUEUE_ENTRIES);
  for (int i = 0; i < MOVE_QUEUE_ENTRIES; ++i) {
    EXPECT_EQ(move_queues[3][i].direction, i % 2 == 0 ? 7 : 6) << i;
    EXPECT_EQ(move_queues[3][i].length, 12) << i;
  }
  EXPECT_EQ(move_queues[4][0].direction, 9);
  std::vector<QueuedRun> fast = queue_of(3);
  EXPECT_EQ(oracle::find_path(10, 10, x, y, 3, 12), 0);
  EXPECT_EQ(queue_of(3), fast);
}

TEST_F(PathSearch, OffGridGoalsAndStarts) {
  EXPECT_EQ(find_path(10, 10, 150, 10, 1, 12), 1);
  EXPECT_EQ(find_path(10, 10, -1, -1, 1, 12), 1);
  EXPECT_EQ(find_path(-5, 10, 3, 10, 1, 12), 1);
  // Start equal to goal is settled before the grid is looked at, so it succeeds even off the grid.
  // The actor number is checked earlier still: 250 fails below with equal cells.
  EXPECT_EQ(find_path(-7, 3, -7, 3, 1, 12), 0);
  EXPECT_EQ(move_queue_length[1], 1);
  EXPECT_EQ(actor_table[1].state, 1);
  // A start just beside the grid steps onto it.
  EXPECT_EQ(find_path(-1, 10, 3, 10, 1, 12), 0);
  EXPECT_EQ(queue_of(1), (std::vector<QueuedRun>{{7, 48}}));
  EXPECT_EQ(find_path(10, 10, 10, 10, 250, 12), 1) << "no actor 250";
}

// What the two searches must agree on. The raw length stands beside the runs because queue_of
// stops at MOVE_QUEUE_ENTRIES.
struct Outcome {
  int result;
  std::vector<QueuedRun> runs;
  uint16_t length;
  int16_t state, queue_pos, camera_state;
  bool operator==(const Outcome&) const = default;
};

Outcome outcome(int result, int actor) {
  return {result,
          queue_of(actor),
          move_queue_length[actor],
          actor_table[actor].state,
          actor_table[actor].queue_pos,
          actor_table[0].state};
}

// Random grids, both searches from the same state: the same queues, results and states.
void compare_on_random_grids(uint32_t seed, int trials, int max_size) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int t = 0; t < trials; ++t) {
    const int w = pick(1, max_size), h = pick(1, max_size);
    const int ox = pick(0, 150 - w), oy = pick(0, 150 - h);
    const int density = pick(0, 50);
    for (int y = 0; y < MAP_CELLS; ++y)
      for (int x = 0; x < MAP_CELLS; ++x) {
        bool inside = x >= ox && x < ox + w && y >= oy && y < oy + h;
        cell_attributes[cell_index(x, y)].blocked = !inside || pick(0, 99) < density;
        occupancy_grid[cell_index(x, y)] = pick(0, 99) < 5 ? static_cast<uint16_t>(pick(1, 8)) : 0;
      }
    units_block_paths = pick(0, 1) ? 0x8000 : 0;
    camera_path_search = 0;
    // The figures on the grid are numbered 1 to 8, so some searchers meet cells that they occupy
    // themselves, and 0 covers the camera's slot.
    const int actor = pick(0, 8);
    const uint16_t step = static_cast<uint16_t>(pick(1, 24));
    // Starts and goals may lie one cell outside the open window. With ox = 0, x0 can be -1, so
    // off-grid ends are tried as well as blocked ones.
    const int x0 = pick(ox - 1, ox + w), y0 = pick(oy - 1, oy + h);
    const int x1 = pick(ox - 1, ox + w), y1 = pick(oy - 1, oy + h);
    // 42 is neither walking (0) nor standing (1), so a slot that a search leaves alone can be told
    // from one it wrote.
    actor_table[0].state = actor_table[actor].state = 42;
    // Matters when a search sets the length to 1 without writing an entry: the run then reads as
    // {0, 0}, not as a leftover of the search before.
    std::memset(move_queues, 0, sizeof move_queues);
    const int r1 = find_path(x0, y0, x1, y1, actor, step);
    Outcome fast = outcome(r1, actor);
    actor_table[0].state = actor_table[actor].state = 42;
    std::memset(move_queues, 0, sizeof move_queues);
    const int r2 = oracle::find_path(x0, y0, x1, y1, actor, step);
    Outcome literal = outcome(r2, actor);
    ASSERT_EQ(fast, literal) << "seed " << seed << " trial " << t << " from " << x0 << "," << y0 << " to "
                             << x1 << "," << y1;
  }
}

// The node records along the route astar_search hands out, against the plain search's nodes:
// the same cells, f, g and h, and the same children in the same order (none for the goal,
// which is taken from OPEN but not expanded).
TEST_F(PathSearch, TheRouteNodesMatchThePlainSearchsNodes) {
  std::mt19937 rng(4);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int routes = 0;
  for (int t = 0; t < 150; ++t) {
    const int w = pick(1, 30), h = pick(1, 30);
    const int ox = pick(0, 150 - w), oy = pick(0, 150 - h);
    const int density = pick(0, 40);
    for (int y = 0; y < MAP_CELLS; ++y)
      for (int x = 0; x < MAP_CELLS; ++x) {
        bool inside = x >= ox && x < ox + w && y >= oy && y < oy + h;
        cell_attributes[cell_index(x, y)].blocked = !inside || pick(0, 99) < density;
      }
    const int x0 = pick(ox - 1, ox + w), y0 = pick(oy - 1, oy + h);
    const int x1 = pick(ox, ox + w - 1), y1 = pick(oy, oy + h - 1);
    oracle::Node open{}, closed{};
    const oracle::Node* literal = oracle::astar_search(x0, y0, x1, y1, 1, &open, &closed);
    const SearchNode* fast = astar_search(x0, y0, x1, y1, 1);
    ASSERT_EQ(fast == nullptr, literal == nullptr) << "trial " << t;
    routes += literal != nullptr;
    for (; literal != nullptr; literal = literal->parent, fast = search_node_parent(fast)) {
      ASSERT_NE(fast, nullptr) << "trial " << t;
      EXPECT_EQ(fast->x, literal->x);
      EXPECT_EQ(fast->y, literal->y);
      EXPECT_EQ(fast->f, literal->f);
      EXPECT_EQ(fast->g, literal->g);
      EXPECT_EQ(fast->h, literal->h);
      int children = 0;
      while (children < 8 && literal->child[children] != nullptr) ++children;
      ASSERT_EQ(fast->child_count, children) << "trial " << t << " at " << literal->x << "," << literal->y;
      for (int k = 0; k < children; ++k)
        EXPECT_EQ(fast->children[k], cell_index(literal->child[k]->x, literal->child[k]->y));
      // The fast route must end where the plain one does; the loop stops on the plain route alone
      // and would not notice extra nodes.
      if (literal->parent == nullptr) {
        EXPECT_EQ(search_node_parent(fast), nullptr);
      }
    }
    oracle::free_list(&open);
    oracle::free_list(&closed);
  }
  EXPECT_GT(routes, 50) << "too few of the trials found a route";
}

TEST_F(PathSearch, MatchesThePlainSearchOnSmallRandomGrids) { compare_on_random_grids(1, 600, 24); }
TEST_F(PathSearch, MatchesThePlainSearchOnLargerRandomGrids) { compare_on_random_grids(2, 40, 70); }

TEST_F(PathSearch, MatchesThePlainSearchOnOpenFieldsWithoutARoute) {
  // Open fields whose goal is walled in: every reachable cell is expanded.
  for (int size : {20, 45, 80}) {
    SetUp();
    for (int y = 0; y < MAP_CELLS; ++y)
      for (int x = 0; x < MAP_CELLS; ++x) cell_attributes[cell_index(x, y)].blocked = x >= size || y >= size;
    // Blocks the goal cell itself, (10, 10) for size 20, which leaves 399 open cells to exhaust
    // before the search can give up.
    block(size / 2, size / 2);
    int r1 = find_path(1, 2, size / 2, size / 2, 1, 12);
    Outcome fast = outcome(r1, 1);
    int r2 = oracle::find_path(1, 2, size / 2, size / 2, 1, 12);
    EXPECT_EQ(fast, outcome(r2, 1));
    EXPECT_EQ(r1, 1);
  }
}

TEST_F(PathSearch, MatchesThePlainSearchInUShapedTraps) {
  // A U open towards the start: the search runs into it before it finds the way round.
  for (int y = 20; y <= 40; ++y) block(40, y);
  for (int x = 25; x <= 40; ++x) {
    block(x, 20);
    block(x, 40);
  }
  // The starts lie between the two arms, from (30, 22) to (30, 38), and the goal beyond the closed
  // side. A route has to turn back to x = 24, past the arms' ends at 25, before it can go round.
  for (int ty = 22; ty <= 38; ty += 4) {
    int r1 = find_path(30, ty, 55, 30, 1, 12);
    Outcome fast = outcome(r1, 1);
    int r2 = oracle::find_path(30, ty, 55, 30, 1, 12);
    EXPECT_EQ(fast, outcome(r2, 1));
  }
}

TEST_F(PathSearch, MatchesThePlainSearchDuringTheCameraWalk) {
  std::mt19937 rng(3);
  for (int t = 0; t < 20; ++t) {
    // About a third of the cells are blocked, but with the camera flag set both searches have to
    // walk through them.
    for (int i = 0; i < MAP_CELL_COUNT; ++i) cell_attributes[i].blocked = rng() % 3 == 0;
    camera_path_search = 1;
    int x0 = static_cast<int>(rng() % 150), y0 = static_cast<int>(rng() % 150);
    int x1 = static_cast<int>(rng() % 150), y1 = static_cast<int>(rng() % 150);
    Outcome fast = outcome(find_path(x0, y0, x1, y1, 0, 1), 0);
    Outcome literal = outcome(oracle::find_path(x0, y0, x1, y1, 0, 1), 0);
    EXPECT_EQ(fast, literal);
  }
}

}  // namespace
