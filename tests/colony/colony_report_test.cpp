// The colony's census reads its kills kind by kind, and prints and writes them under the kinds'
// names.

#include <gtest/gtest.h>

#include <sstream>

#include "colony/ant_colony.h"
#include "colony/colony_report.h"
#include "engine/core/scene.h"

namespace myrmex {
namespace {

TEST(ColonyReport, KillsAreCountedAndNamedKindByKind) {
  Scene scene;
  AntColony& colony = scene.create("colony").add_component<AntColony>();
  // The counts differ wherever they are not zero, so two kinds swapped in the report would show.
  // Their sum, 1 + 0 + 2 + 0 + 0 + 3 + 4 = 10, is the total expected below.
  colony.killed_insect = {1, 0, 2, 0, 0, 3, 4};
  scene.frame(0.02f);
  const ColonyReport report = take_colony_report(scene);
  EXPECT_EQ(report.kills, 10);
  EXPECT_EQ(report.kills_by_kind, (std::array<int, 7>{1, 0, 2, 0, 0, 3, 4}));

  std::ostringstream printed;
  print_colony_report(printed, report);
  EXPECT_NE(printed.str().find("kills 10: mantis 1, spider 0, scorpion 2, wasp 0, ladybug 0, "
                               "enemy ant 3, other 4\n"),
            std::string::npos)
      << printed.str();

  const std::string header = colony_report_csv_header();
  const std::string row = to_csv_row(report);
  EXPECT_TRUE(
      header.ends_with(",kills,eggs_laid,larvae_hatched,adults_emerged,kills_mantis,"
                       "kills_spider,kills_scorpion,kills_wasp,kills_ladybug,"
                       "kills_enemy_ant,kills_other"))
      << header;
  // The row must keep the header's order: the total 10, three zeros for eggs, larvae and adults,
  // then the seven kinds. Both checks look at the line's end, so a column added in front passes
  // and one appended fails.
  EXPECT_TRUE(row.ends_with(",10,0,0,0,1,0,2,0,0,3,4")) << row;
}

}  // namespace
}  // namespace myrmex
