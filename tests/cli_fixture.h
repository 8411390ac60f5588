#pragma once

// What the command-line tests share: a folder with a small source, the
// output's place and a temporary directory of the run's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace vocabulor::testing {

struct CliResult {
  int status;
  std::string err;
  std::string out;
};

class CliFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(tmp());
    write_file(source(), "The cat saw the Elephant and the elephant saw the cat.");
  }
  std::string tmp() const { return dir_.file("tmp"); }
  std::string source() const { return dir_.file("source.txt"); }
  std::string output() const { return dir_.file("out.txt"); }
  bool temp_dir_empty() const { return std::filesystem::is_empty(tmp()); }

  TempDir dir_;
};

}  // namespace vocabulor::testing
