#pragma once
// The route search written out plainly: heap nodes on a sorted OPEN list and a CLOSED list,
// found by walking the lists, and a stack of heap entries for passing improvements down. It
// costs up to the square of the nodes, which is why the game's search finds its nodes by cell;
// both must give the same routes, and the tests, fuzz target and benchmarks compare them.
// Header only, so that the benchmarks and fuzz targets can use it too.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/actor.h"
#include "engine/map_geometry.h"
#include "engine/path_search.h"

namespace oracle {

struct Node {
  int32_t f, h, g, x, y;
  int64_t key;  // one per cell, whatever the map's column count
  Node* parent;
  Node* child[8];
  Node* next;
};

struct StackEntry {
  Node* node;
  StackEntry* next;
};

inline int64_t key_of(int x, int y) { return static_cast<int64_t>(y) * 1000003 + x; }

inline Node* find_on(Node* head, int64_t key) {
  for (Node* n = head->next; n != nullptr; n = n->next)
    if (n->key == key) return n;
  return nullptr;
}

inline void add_child(Node* parent, Node* child) {
  for (Node*& slot : parent->child)
    if (slot == nullptr) {
      slot = child;
      return;
    }
}

// Before the first node whose f is equal or greater: among equal f the newest comes first.
inline void insert_open(Node* open, Node* node) {
  Node* prev = open;
  while (prev->next != nullptr && prev->next->f < node->f) prev = prev->next;
  node->next = prev->next;
  prev->next = node;
}

inline void push(StackEntry* stack, Node* node) { stack->next = new StackEntry{node, stack->next}; }

inline Node* pop(StackEntry* stack) {
  StackEntry* top = stack->next;
  stack->next = top->next;
  Node* node = top->node;
  delete top;
  return node;
}

inline void relax_children(Node* n, StackEntry* stack) {
  for (Node* c : n->child) {
    if (c == nullptr) break;
    if (n->g + 1 < c->g) {
      c->g = n->g + 1;
      c->f = c->h + c->g;
      c->parent = n;
      push(stack, c);
    }
  }
}

inline void pass_down(Node* n) {
  static StackEntry path_stack{nullptr, nullptr};
  relax_children(n, &path_stack);
  while (path_stack.next != nullptr) relax_children(pop(&path_stack), &path_stack);
}

inline Node* astar_search(int x0, int y0, int x1, int y1, int actor, Node* open, Node* closed) {
  const int64_t goal = key_of(x1, y1);
  Node* start = new Node{};
  start->g = 0;
  start->h = (x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1);
  start->f = start->h;
  start->x = x0;
  start->y = y0;
  start->key = key_of(x0, y0);
  insert_open(open, start);
  for (;;) {
    Node* n = open->next;
    if (n == nullptr) return nullptr;
    open->next = n->next;
    n->next = closed->next;
    closed->next = n;
    if (n->key == goal) return n;
    const int around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (const auto& d : around) {
      const int x = n->x + d[0], y = n->y + d[1];
      if (!is_cell_passable(x, y, actor)) continue;
      const int g = n->g + 1;
      const int64_t key = key_of(x, y);
      if (Node* o = find_on(open, key)) {
        add_child(n, o);
        if (g < o->g) {
          o->parent = n;
          o->g = g;
          o->f = o->h + g;
        }
      } else if (Node* c = find_on(closed, key)) {
        add_child(n, c);
        if (g < c->g) {
          c->parent = n;
          c->g = g;
          c->f = c->h + g;
          pass_down(c);
        }
      } else {
        Node* fresh = new Node{};
        fresh->g = g;
        fresh->h = (x - x1) * (x - x1) + (y - y1) * (y - y1);
        fresh->f = g + fresh->h;
        fresh->x = x;
        fresh->y = y;
        fresh->key = key;
        fresh->parent = n;
        insert_open(open, fresh);
        add_child(n, fresh);
      }
    }
  }
}

inline void free_list(Node* head) {
  while (Node* n = head->next) {
    head->next = n->next;
    delete n;
  }
}

// Writes the move queue, the result and the states exactly as find_path must.
inline int find_path(int x0, int y0, int x1, int y1, int actor, uint16_t step_length) {
  if (actor < 0 || actor >= MOVE_QUEUE_ACTORS) return 1;
  Node open{}, closed{};
  Node* goal = astar_search(x0, y0, x1, y1, actor, &open, &closed);
  if (goal == nullptr) {
    free_list(&open);
    free_list(&closed);
    move_queue_length[actor] = 1;
    actor_table[actor].state = 1;
    return 1;
  }
  std::vector<MoveStep> entries;
  for (Node* c = goal; c->parent != nullptr; c = c->parent) {
    int forward = opposite_direction(direction_between(c->x, c->y, c->parent->x, c->parent->y));
    uint16_t units = forward == 4 || forward == 8 ? static_cast<uint16_t>(step_length * 2) : step_length;
    if (entries.empty() || entries.back().direction != forward)
      entries.push_back({static_cast<uint16_t>(forward), units, 0});
    else
      entries.back().length = static_cast<uint16_t>(entries.back().length + units);
  }
  free_list(&open);
  free_list(&closed);
  if (entries.empty()) {
    move_queue_length[actor] = 1;
    actor_table[actor].state = 1;
    return 0;
  }
  std::reverse(entries.begin(), entries.end());
  const size_t kept = std::min<size_t>(entries.size(), MOVE_QUEUE_ENTRIES);
  for (size_t i = 0; i < kept; ++i) {
    move_queues[actor][i].direction = entries[i].direction;
    move_queues[actor][i].length = entries[i].length;
  }
  move_queue_length[actor] = static_cast<uint16_t>(kept);
  actor_table[0].state = 1;
  actor_table[actor].state = 0;
  actor_table[actor].queue_pos = 0;
  return 0;
}

}  // namespace oracle
