/*
 * Checks the ArrayTool helpers on small vectors with hand-written results. The adding, inserting,
 * removing, resizing and copying calls return a new array and leave their argument alone, while
 * the sort works in place. Refused indexes are followed through a captured log, and std::optional
 * stands for an array that may be missing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/utils/ArrayTool.h"

using Velk::Utilites::ArrayTool;
using V = std::vector<std::string>;

namespace {

TEST(ArrayTool, LengthChangingOperations) {
  const V ab{"a", "b"};
  EXPECT_EQ(ArrayTool::AddToArray(ab, std::string("x")), (V{"a", "b", "x"}));
  EXPECT_EQ(ArrayTool::AddToArray(ab, V{"x", "y"}), (V{"a", "b", "x", "y"}));
  EXPECT_EQ(ArrayTool::InsertToArray(ab, std::string("x"), 0), (V{"x", "a", "b"}));
  // An index equal to the length is accepted and appends; one step further is refused, as the next
  // test shows.
  EXPECT_EQ(ArrayTool::InsertToArray(ab, std::string("x"), 2), (V{"a", "b", "x"}));
  EXPECT_EQ(ArrayTool::InsertToArray(ab, V{"x", "y"}, 1), (V{"a", "x", "y", "b"}));
  // Removal by value takes the first match only, so the second "a" stays.
  EXPECT_EQ(ArrayTool::RemoveFromArray(V{"a", "b", "a"}, std::string("a")), (V{"b", "a"}));
  EXPECT_EQ(ArrayTool::RemoveFromArray(ab, std::string("z")), ab);
  EXPECT_EQ(ArrayTool::RemoveFromArrayByIndex(ab, 1), (V{"a"}));
  EXPECT_EQ(ArrayTool::RemoveFromArrayByIndex(ab, -1), ab);
  EXPECT_EQ(ArrayTool::ResizeArray(ab, 3), (V{"a", "b", ""}));
  EXPECT_EQ(ArrayTool::ResizeArray(ab, 1), (V{"a"}));
  EXPECT_TRUE(ArrayTool::ClearArray(ab).empty());
  // The second argument is the source; "q" from the first does not survive.
  EXPECT_EQ(ArrayTool::CopyArray(V{"q"}, ab), ab);
  EXPECT_EQ(ab, (V{"a", "b"}));  // the input never changes
}

TEST(ArrayTool, BadIndexesLogAndKeepTheInput) {
  const std::vector<int> v{1, 2};
  engine::LogCapture cap;
  EXPECT_EQ(ArrayTool::InsertToArray(v, 9, 3), v);
  EXPECT_EQ(ArrayTool::InsertToArray(v, 9, -1), v);
  EXPECT_EQ(ArrayTool::RemoveFromArrayByIndex(v, 2), v);
  EXPECT_EQ(ArrayTool::RemoveFromArrayByIndex(v, -2), v);
  // One error for each of the four refused calls.
  EXPECT_EQ(cap.Errors().size(), 4u);
  EXPECT_TRUE(cap.Contains("ArrayTool.InsertToArray index out of range index=3 length=2"));
}

TEST(ArrayTool, MissingArraysStayMissing) {
  std::optional<std::vector<int>> none;
  EXPECT_FALSE(ArrayTool::AddToArray(none, 1).has_value());
  EXPECT_FALSE(ArrayTool::RemoveFromArrayByIndex(none, 0).has_value());
  EXPECT_TRUE(ArrayTool::IsNullOrEmpty(none));
  std::optional<std::vector<int>> some = std::vector<int>{};
  // An empty array is present, not missing, so adding works.
  EXPECT_EQ(*ArrayTool::AddToArray(some, 1), (std::vector<int>{1}));
}

TEST(ArrayTool, SearchAndSort) {
  std::vector<int> v{5, 3, 8, 3};
  EXPECT_EQ(ArrayTool::IndexOf(v, 3), 1);
  EXPECT_EQ(ArrayTool::IndexOf(v, 4), -1);
  EXPECT_EQ(ArrayTool::Find(v, [](int x) { return x > 6; }), 8);
  // A miss gives a plain 0 for int, which looks the same as a found 0.
  EXPECT_EQ(ArrayTool::Find(v, [](int x) { return x > 9; }), 0);
  // The comparator is three-way: negative, zero or positive, not a bool.
  ArrayTool::SortArray(v, [](int a, int b) { return a - b; });
  EXPECT_EQ(v, (std::vector<int>{3, 3, 5, 8}));
}

}  // namespace
