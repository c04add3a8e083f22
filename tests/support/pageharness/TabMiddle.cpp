/*
 * Finds where to click a tab by hit-testing the strip column by column along one row and halving
 * the extent that answers.
 */
#include "tests/support/pageharness/TabMiddle.h"

#include <algorithm>
#include <climits>

#include "editor/controls/CTabControl.h"

namespace vesk::test {

bool TabMiddle(const CTabControl& tabs, int index, TabPoint* at) {
  // The row the tabs' labels sit on.
  constexpr int kLabelRow = 12;
  const tagHfcRect& f = tabs.GetFrame();
  // Starts crossed, so no hit leaves from above to; hits from 10 to 31 give column 20.
  int from = INT_MAX, to = INT_MIN;
  for (int x = 0; x < f.right - f.left; ++x) {
    int hit = -1;
    if (tabs.HitTest(x, kLabelRow, hit) == 1 && hit == index) {
      from = std::min(from, x);
      to = std::max(to, x);
    }
  }
  if (from > to) return false;
  *at = {f.left + (from + to) / 2, f.top + kLabelRow};
  return true;
}

}  // namespace vesk::test
