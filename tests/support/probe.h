/*
 * Writes each engine hook call on a probe into a journal that several probes can share, so one
 * list shows the order of calls across objects. The probe also carries single and listed
 * references for tests of how the engine visits them.
 */
#pragma once
// Small components for engine tests: they record what the engine called on them.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace myrmex::test {

// Shared journal of hook calls, written as "name:hook".
struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& who, const std::string& what) { lines.push_back(who + ":" + what); }
  int count(const std::string& line) const {
    int n = 0;
    // Whole lines are compared, so a query needs the full "name:hook" text.
    for (const auto& l : lines) n += l == line;
    return n;
  }
  // Index of the first occurrence, or -1.
  int index_of(const std::string& line) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return static_cast<int>(i);
    return -1;
  }
};

class Probe : public ComponentOf<Probe> {
 public:
  Probe(Journal* journal, std::string label) : journal(journal), label(std::move(label)) {}
  // Not owned and used unchecked in every hook, so it must be non-null and outlive the probe,
  // including its destroy call.
  Journal* journal;
  std::string label;
  Ref<GameObject> target;
  Ref<Probe> peer;
  std::vector<Ref<GameObject>> targets;

  void awake() override { journal->add(label, "awake"); }
  void on_enable() override { journal->add(label, "enable"); }
  void on_disable() override { journal->add(label, "disable"); }
  void start() override { journal->add(label, "start"); }
  void update() override { journal->add(label, "update"); }
  void late_update() override { journal->add(label, "late"); }
  void fixed_update() override { journal->add(label, "fixed"); }
  void on_destroy() override { journal->add(label, "destroy"); }
  // Passes on each Ref the probe holds; a new Ref field must be added here or the visitor will not
  // see it.
  void visit_refs(RefVisitor& visit) override {
    visit(target);
    visit(peer);
    visit(targets);
  }
};

}  // namespace myrmex::test
