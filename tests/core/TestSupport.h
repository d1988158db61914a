#pragma once

// Helpers the Qt-free tests share: errors as texts, file bytes, a temporary folder, the rights of an
// ordinary user, and the worked example as tables.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/TextFile.h"
#include "platform/core/CellTable.h"
#include "platform/core/PlatformError.h"
#include "platform/core/Text.h"
#include "roster/RosterFile.h"
#include "sociomatrix/Sociomatrix.h"
#include "tests/support/GroupFixtures.h"

// The message of the PlatformError the command raised, "" when it raised none.
inline std::string ErrorOf(const std::function<void()>& command) {
  try {
    command();
  } catch (const PlatformError& e) {
    return e.what();
  }
  return "";
}

// The bytes of the table's roster file, written in memory.
inline std::string RosterBytes(const CellTable& table) {
  StringWriter out;
  WriteRosterFile(table, out);
  return out.Bytes();
}
// The same as lines.
inline LineList RosterLines(const CellTable& table) { return SplitLines(RosterBytes(table)); }

// The bytes of a file; "" when it cannot be read.
inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The cells of a row (or a column) that hold a text, in the order the table visits them.
inline std::vector<std::pair<int, std::string>> RowCells(const CellTable& table, int row) {
  std::vector<std::pair<int, std::string>> cells;
  table.ForEachInRow(row, [&](int col, const std::string& text) { cells.emplace_back(col, text); });
  return cells;
}

inline std::vector<std::pair<int, std::string>> ColCells(const CellTable& table, int col) {
  std::vector<std::pair<int, std::string>> cells;
  table.ForEachInCol(col, [&](int row, const std::string& text) { cells.emplace_back(row, text); });
  return cells;
}

// A fixture with a fresh folder of its own under the system's temporary folder, removed with all it
// holds after the test. Everyone may enter and read it, so that OrdinaryUser reaches its files; a
// test may take rights away, they are given back before the removal.
class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "hurtohraf-test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    std::filesystem::permissions(
        m_dir, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                   std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                   std::filesystem::perms::others_exec);
  }
  void TearDown() override {
    if (m_dir.empty()) return;
    std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(m_dir);
  }

  std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
  // The names of the entries in the folder, sorted.
  std::vector<std::string> FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  size_t FileCount() const { return FileNames().size(); }

  std::filesystem::path m_dir;
};

// The uid of the ordinary user the tests take when they run as root.
constexpr uid_t kOrdinaryUid = 65534;

// Runs with the rights of an ordinary user while it lives, so that file permissions apply when
// the tests run as root too.
class OrdinaryUser {
 public:
  OrdinaryUser() : m_wasRoot(::geteuid() == 0) {
    if (m_wasRoot && ::seteuid(kOrdinaryUid) != 0) ADD_FAILURE() << "cannot drop root rights";
  }
  ~OrdinaryUser() {
    if (m_wasRoot && ::seteuid(0) != 0) std::abort();
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

 private:
  bool m_wasRoot;
};

// The worked example's roster and sociomatrix, built and marked; Tally() counts the marks as the
// main window's command does.
struct WorkedExample {
  CellTable roster = WorkedExampleGroup().Roster();
  CellTable matrix = WorkedExampleGroup().MarkedMatrix();

  WorkedExample& Tally() {
    ComputeTallies(matrix, "3");
    return *this;
  }
};
