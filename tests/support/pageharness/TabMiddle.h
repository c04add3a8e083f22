#pragma once
// Where a person clicks a tab of a strip: the middle of its extent, found
// by the strip's own hit test.
class CTabControl;

namespace vesk::test {

struct TabPoint {
  int x = 0, y = 0;  // in the coordinates of the layer the strip is on
};

// False when no column of the strip hits tab `index`.
bool TabMiddle(const CTabControl& tabs, int index, TabPoint* at);

}  // namespace vesk::test
