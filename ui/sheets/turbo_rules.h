// The rules of the fast-naming windows as plain functions over texts
// (UTF-8): cleaning a typed name, the page rows of Turbo Review and the
// automatic changes it shows names with.
#pragma once

#include <string>
#include <vector>

// A typed name cleaned: line ends and tabs removed (nothing in their
// place), blanks trimmed from both ends; `old_name` when nothing is left.
std::string turbo_clean_text(const std::string& name, const std::string& old_name);

// The five automatic changes of Turbo Review.
struct turbo_auto_changes {
    bool fix_case = true;
    bool dash_to_space = false;
    bool under_to_space = false;
    bool under_to_dash = false;   // ignored while under_to_space is set
    bool remove_sort = false;
};

// `name` as Turbo Review shows it: the order prefix (four digits and a
// caret) removed, underscores made blanks (or dashes), dashes made blanks,
// the letter case fixed, each as `changes` asks, in that order.
std::string turbo_review_rewrite(const std::string& name, const turbo_auto_changes& changes);

// The number label of sheet number `number` (counted from 1): three blanks
// before it up to 99, two from 100 on.
std::string turbo_review_label(int number);

// Which rows of a page of texts (one per row that shows a sheet) may be
// stopped at: a row's Stop is enabled when every row above it has a
// non-empty text. `approve` says whether every row has one.
std::vector<bool> turbo_review_stops(const std::vector<std::string>& texts, bool* approve);

// The sheet indexes Save Rotation - Every Other (`every_other`) or - All
// gives the rotation of sheet `index` to, in a volume of `count` sheets.
std::vector<int> turbo_rotation_targets(int index, int count, bool every_other);
