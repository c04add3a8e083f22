/*
 * Shows text as glyph cells and lets the user edit a range of it or drag vertically to change a
 * number. The shown text lives in text_, while an edit works on a separate copy in edit_; an empty
 * edit_ means that no edit is running. Cursor and selection are positions on the display, so
 * rangeStart_ is subtracted to index edit_. Confirming hands the edited text to the listener and
 * does not write text_ itself, and dragging likewise reports numbers without storing them.
 */
#include "spare/CHfcCtrlCharLcd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hfc/CHfcBmp.h"
#include "hfc/CHfcDrawContext.h"
#include "hfc/CHfcKey.h"
#include "platform/HfcDebug.h"
#include "spare/HfcGlyphCell.h"
#include "hfc/HfcModifiers.h"

CHfcCtrlCharLcd::CHfcCtrlCharLcd() = default;

bool CHfcCtrlCharLcd::Create(const tagHfcCtrlCharLcdParam* p, int id, int flags) {
  if (!p || !p->glyphs || p->characters < 1 || p->lines < 1) return false;
  tagHfcCtrlCharLcdParam param = *p;
  // The glyph picture is a vertical strip of 128 cells: a strip 2048 high gives a height of 16.
  if (param.height == 0) param.height = p->glyphs->GetHeight() / 128;
  if (!CHfcControl::Create(param.x, param.y, param.width, param.height, id)) return false;
  (void)flags;
  m_param = param;
  m_iMin = param.minimum;
  m_iMax = param.maximum;
  m_fMin = param.minimumF;
  m_fMax = param.maximumF;
  m_bDirty = true;
  glyphW_ = p->glyphs->GetWidth();
  glyphH_ = p->glyphs->GetHeight() / 128;
  // The extra cell per line leaves room for a terminating zero.
  text_.assign(static_cast<size_t>(param.characters + 1) * static_cast<size_t>(param.lines), '\0');
  edit_.clear();
  Enable(false);
  return true;
}

void CHfcCtrlCharLcd::Destroy() {
  text_.clear();
  edit_.clear();
  CHfcControl::Destroy();
}

void CHfcCtrlCharLcd::StoreText(const char* text, bool redraw) {
  // Empty before Create and after Destroy, when there is nowhere to store the text.
  if (text_.empty()) return;
  const size_t count = static_cast<size_t>(m_param.characters);
  // Longer text is cut at the display's width, so the zero after the last cell survives.
  const size_t n = text ? strnlen(text, count) : 0;
  std::fill(text_.begin(), text_.begin() + static_cast<long>(count), '\0');
  if (n) std::memcpy(text_.data(), text, n);
  if (redraw) m_bDirty = true;
}

void CHfcCtrlCharLcd::SetPtrValue(void* text, bool redraw) { StoreText(static_cast<const char*>(text), redraw); }

void CHfcCtrlCharLcd::SetIntValue(int v, bool redraw) {
  m_iValue = v;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", v);
  StoreText(buf, redraw);
}

void CHfcCtrlCharLcd::SetFloatValue(float v, bool redraw) {
  m_fValue = v;
  char buf[64];
  // The text is cut to the cells like any other: 1.5 prints as 1.500000 and shows as 1.50 on four
  // cells.
  std::snprintf(buf, sizeof buf, "%f", v);
  StoreText(buf, redraw);
}

void CHfcCtrlCharLcd::RestartBlink() {
  // The cursor is shown for a full half period after a move, so it does not vanish while the user
  // is moving it.
  blink_ = kBlinkHalfPeriod;
  blinkOn_ = true;
}

// A start past the display, or a range longer than the edit buffer holds,
// would put edit positions outside the buffers: the range is kept inside
// both.
bool CHfcCtrlCharLcd::EnterEdit(int start, int end, bool selectAll) {
  const int count = m_param.characters;
  rangeStart_ = std::min(std::max(start, 0), count - 1);
  // A negative or too large end means the last cell: on 16 characters, 0 and -1 give the range 0
  // to 15.
  rangeEnd_ = end >= 0 && end < count ? end : count - 1;
  // The range covers at most the buffer size less one, which keeps a terminating zero in the
  // buffer.
  rangeEnd_ = std::clamp(rangeEnd_, rangeStart_, rangeStart_ + kEditBufferSize - 2);
  // Entering again during an edit sets a new range but keeps the text typed so far.
  if (edit_.empty()) {
    edit_.assign(kEditBufferSize, '\0');
    const size_t avail = text_.size() - static_cast<size_t>(rangeStart_);
    const size_t n = strnlen(text_.data() + rangeStart_, std::min<size_t>(avail, kEditBufferSize - 1));
    std::memcpy(edit_.data(), text_.data() + rangeStart_, n);
  }
  selStart_ = rangeStart_;
  selEnd_ = selectAll ? rangeEnd_ : rangeStart_;
  cursor_ = rangeEnd_;
  return false;
}

void CHfcCtrlCharLcd::ExitEdit() {
  // Drops the edited copy, so the next drawing shows text_ again.
  edit_.clear();
  m_bDirty = true;
}

void CHfcCtrlCharLcd::ConfirmEdit() {
  HfcDebugPrintf("CHfcCtrlCharLcd::ConfirmEdit()");
  // The listener must be told before the focus goes, because OnHfcKeyLostFocus clears the buffer.
  // The pointer leads into that buffer, so a listener that wants to keep the text has to copy it.
  if (m_pListener && !edit_.empty()) m_pListener->OnHfcCtrlPtrValueChanged(this, edit_.data());
  if (CHfcKey::sm_pInstance) CHfcKey::sm_pInstance->ReleaseFocus();
}

void CHfcCtrlCharLcd::SetEditBuf(const char* text) {
  if (edit_.empty()) return;
  // Cut to leave a final zero, on which EditSetCursorEnd relies.
  const size_t n = text ? strnlen(text, kEditBufferSize - 1) : 0;
  std::fill(edit_.begin(), edit_.end(), '\0');
  if (n) std::memcpy(edit_.data(), text, n);
}

void CHfcCtrlCharLcd::SetEditSelect(int a, int b) {
  // Both arguments count from the start of the range, and the end is inclusive. In a range of 4 to
  // 11, the arguments 2 and -1 select 6 to 11.
  selStart_ = std::min(rangeStart_ + std::max(a, 0), rangeEnd_);
  selEnd_ = b < 0 ? rangeEnd_ : std::min(rangeStart_ + b, rangeEnd_);
  if (selEnd_ < selStart_) selEnd_ = selStart_;
  selectionActive_ = true;
  RestartBlink();
  m_bDirty = true;
}

bool CHfcCtrlCharLcd::GetEditSelect(int* a, int* b) const {
  if (edit_.empty() || selStart_ == selEnd_) return false;
  // Converts back to offsets from the range start, the form SetEditSelect takes.
  if (a) *a = selStart_ - rangeStart_;
  if (b) *b = selEnd_ - rangeStart_;
  return true;
}

void CHfcCtrlCharLcd::SetEditCursor(int pos) {
  // Takes a display position, not an offset. One past the range is allowed, as the place after the
  // last character.
  cursor_ = std::clamp(pos, rangeStart_, rangeEnd_ + 1);
  RestartBlink();
  m_bDirty = true;
}

void CHfcCtrlCharLcd::EditSetCursorStart() {
  if (edit_.empty()) return;
  selectionActive_ = false;
  cursor_ = rangeStart_;
  RestartBlink();
  m_bDirty = true;
}

void CHfcCtrlCharLcd::EditSetCursorEnd() {
  if (edit_.empty()) return;
  selectionActive_ = false;
  // With a range of 2 to 9 and the text abc, the cursor goes to 5.
  cursor_ = std::min(rangeStart_ + static_cast<int>(std::strlen(edit_.data())), rangeEnd_ + 1);
  RestartBlink();
  m_bDirty = true;
}

void CHfcCtrlCharLcd::EditIncrementCursor() {
  int reference = cursor_;
  if (selectionActive_) {
    // A selection collapses to its end and the cursor goes one beyond: from a selection of 2 to 4
    // it lands on 5.
    selStart_ = selEnd_;
    selectionActive_ = false;
    reference = selEnd_;
  }
  const int target = std::min(reference + 1, rangeEnd_ + 1);
  if (target != cursor_) {
    cursor_ = std::clamp(target, rangeStart_, rangeEnd_ + 1);
    RestartBlink();
    m_bDirty = true;
  }
}

void CHfcCtrlCharLcd::EditDecrementCursor() {
  int target = cursor_ - 1;
  if (selectionActive_) {
    // Going back, a selection collapses to its first cell, and the cursor lands on that cell
    // rather than before it.
    selEnd_ = selStart_;
    selectionActive_ = false;
    target = selStart_;
  }
  target = std::max(target, rangeStart_);
  if (target != cursor_) {
    cursor_ = std::min(target, rangeEnd_ + 1);
    RestartBlink();
    m_bDirty = true;
  }
}

// The index counts within edit_. Removing 2 at index 1 turns ABCDE into ADE; the tail is filled
// with zeros so the text stays terminated.
void CHfcCtrlCharLcd::RemoveAt(int index, int count) {
  if (index < 0 || count <= 0 || index >= kEditBufferSize) return;
  count = std::min(count, kEditBufferSize - index);
  std::memmove(edit_.data() + index, edit_.data() + index + count,
               static_cast<size_t>(kEditBufferSize - index - count));
  std::fill(edit_.end() - count, edit_.end(), '\0');
}

void CHfcCtrlCharLcd::RemoveSelection() {
  // The added 1 is there because the selection's end is inclusive: 3 to 4 in a range starting at 2
  // removes 2 characters at index 1.
  RemoveAt(selStart_ - rangeStart_, selEnd_ - selStart_ + 1);
  cursor_ = selStart_;
  selEnd_ = selStart_;
  selectionActive_ = false;
}

void CHfcCtrlCharLcd::EditDelete() {
  if (edit_.empty()) return;
  if (selectionActive_) {
    RemoveSelection();
  } else {
    const int at = cursor_ - rangeStart_;
    // On the terminating zero there is nothing to delete, so the buffer is left alone.
    if (at >= 0 && at < kEditBufferSize && edit_[static_cast<size_t>(at)] != '\0') RemoveAt(at, 1);
  }
  m_bDirty = true;
}

void CHfcCtrlCharLcd::EditBackSpace() {
  if (edit_.empty()) return;
  if (!selectionActive_) {
    if (cursor_ <= rangeStart_) return;
    // Stepping back first turns the deletion at the cursor into one of the character before it.
    // With a selection the step is skipped and EditDelete removes the selection.
    --cursor_;
  }
  EditDelete();
}

bool CHfcCtrlCharLcd::OnHfcKeyChar(CHfcKeyFocus*, int chr) {
  // The display's cells hold ASCII: a letter beyond it would show as
  // another one.
  if (edit_.empty() || chr < 32 || chr > 126) return true;
  if (selectionActive_) {
    RemoveSelection();
  } else {
    const int at = cursor_ - rangeStart_;
    // Typing overwrites the character at the cursor and moves on; it does not shift the rest.
    // Beyond the range's last cell the key is swallowed without effect.
    if (at >= 0 && at < kEditBufferSize - 1 && cursor_ <= rangeEnd_) {
      edit_[static_cast<size_t>(at)] = static_cast<char>(chr & 0x7F);
      EditIncrementCursor();
    }
  }
  m_bDirty = true;
  return true;
}

void CHfcCtrlCharLcd::OnHfcKeyLostFocus(CHfcKeyFocus* focus) {
  CHfcControl::OnHfcKeyLostFocus(focus);
  // Leaving the field abandons the edit; ConfirmEdit is the path that reports it.
  edit_.clear();
  m_bDirty = true;
}

// Rounds to the nearest cell border: with glyphs 10 wide, x 14 gives 1 and x 15 gives 2. The
// result may lie outside the range, so callers clamp it before using it as a position.
int CHfcCtrlCharLcd::CellAt(int x) const { return glyphW_ > 0 ? (x + glyphW_ / 2) / glyphW_ : 0; }

int CHfcCtrlCharLcd::ClampToRange(int cell) const { return std::clamp(cell, rangeStart_, rangeEnd_); }

bool CHfcCtrlCharLcd::OnHfcMouseLButtonDown(CHfcMouse*, int x, int y, int mods) {
  if (m_pListener && m_pListener->OnHfcCtrlMouseLButtonDown(this, x, y, mods)) return true;
  if (CHfcKey::sm_pInstance) CHfcKey::sm_pInstance->ReleaseFocus();
  SetMouseCapture();
  doubleClick_ = false;
  pressY_ = y;
  // A drag counts from the current value, and lastReported_ keeps it from being reported until it
  // changes.
  accumulator_ = lastReported_ = m_iValue;
  if (!edit_.empty()) {
    if (cursor_ < rangeStart_ || cursor_ > rangeEnd_) {
      edit_.clear();
    } else {
      selectionActive_ = false;
      // The anchor stays on the pressed cell, and a following drag selects between it and the
      // pointer.
      anchor_ = cursor_ = ClampToRange(CellAt(x));
    }
    m_bDirty = true;
  } else if (m_pListener) {
    m_pListener->OnHfcCtrlBeginEdit(this);
    m_pListener->OnHfcCtrlIntValueChanged(this, static_cast<int>(0x80000000u));
  }
  return true;
}

bool CHfcCtrlCharLcd::OnHfcMouseLButtonDoubleClick(CHfcMouse* m, int x, int y, int mods) {
  SetMouseCapture();
  doubleClick_ = true;
  // During an edit a double click selects the whole range and ends here, without going through the
  // single-click handling.
  if (!edit_.empty()) {
    selStart_ = rangeStart_;
    selEnd_ = rangeEnd_;
    selectionActive_ = true;
    RestartBlink();
    m_bDirty = true;
    return true;
  }
  if (!m_pListener) return OnHfcMouseLButtonDown(m, x, y, mods);
  if (!m_pListener->OnHfcCtrlMouseLButtonDoubleClick(this, x, y, mods)) EnterEdit(0, -1, true);
  return OnHfcMouseLButtonDown(m, x, y, mods);
}

bool CHfcCtrlCharLcd::OnHfcMouseMove(CHfcMouse*, int x, int y, int mods) {
  if (m_pListener && m_pListener->OnHfcCtrlMouseMove(this, x, y, mods)) return true;
  if (!HoldsMouseCapture()) return true;
  if (!edit_.empty()) {
    selectionActive_ = true;
    const int p = ClampToRange(CellAt(x));
    // Ordering the two ends lets the drag run to either side of the anchor.
    selStart_ = std::min(p, anchor_);
    selEnd_ = std::max(p, anchor_);
    m_bDirty = true;
    return true;
  }
  const int step = (mods & kHfcModShift) ? m_param.shiftStep : m_param.step;
  // Moving up raises the value: from y 50 to 47 with a step of 2 adds 6. The wide type keeps the
  // product and sum from overflowing before the clamp.
  const long long next = static_cast<long long>(accumulator_) + static_cast<long long>(pressY_ - y) * step;
  accumulator_ = static_cast<int>(std::clamp<long long>(next, m_param.minimum, m_param.maximum));
  if (accumulator_ != lastReported_) {
    lastReported_ = accumulator_;
    if (m_pListener) m_pListener->OnHfcCtrlIntValueChanged(this, accumulator_);
  }
  // The next move counts from here; otherwise the same distance would be added again. As the total
  // is already clamped, turning back at a limit takes effect at once.
  pressY_ = y;
  return true;
}

bool CHfcCtrlCharLcd::OnHfcMouseLButtonUp(CHfcMouse*, int x, int, int) {
  if (!edit_.empty()) {
    const int cell = CellAt(x);
    // A plain click places the cursor, while a drag keeps its selection.
    if (!doubleClick_ && !selectionActive_) {
      cursor_ = ClampToRange(cell);
      RestartBlink();
    }
    m_bDirty = true;
  }
  if (HoldsMouseCapture()) ReleaseMouseCapture();
  return true;
}

void CHfcCtrlCharLcd::OnHfcMouseLostCapture(CHfcMouse*) {
  // The end of the edit is reported when the capture goes, not by the mouse-up handler itself.
  if (m_pListener) m_pListener->OnHfcCtrlEndEdit(this);
}

void CHfcCtrlCharLcd::OnIdle(int elapsed) {
  blink_ -= elapsed;
  // The refill loop makes up for a long gap, so a late call toggles the cursor once instead of
  // several times in a row.
  if (!edit_.empty() && blink_ < 0) {
    blinkOn_ = !blinkOn_;
    m_bDirty = true;
    while (blink_ < 0) blink_ += kBlinkHalfPeriod;
  }
  Update(false, true);
}

void CHfcCtrlCharLcd::Draw(CHfcDrawContext* dc) {
  if (!dc || !m_bVisible || !m_param.glyphs) return;
  const int x0 = m_rcFrame.left, y0 = m_rcFrame.top;
  dc->ClearRect(x0, y0, GetWidth(), GetHeight());
  if (m_param.background)
    dc->CopyBmp(x0, y0, GetWidth(), GetHeight(), m_param.background, m_param.backgroundX, m_param.backgroundY);
  const int count = m_param.characters;
  int cell = 0;
  // Places glyphs side by side from the left, taking each one from its row in the strip.
  auto put = [&](char c) {
    dc->CopyBmp(x0 + cell * glyphW_, y0, glyphW_, glyphH_, m_param.glyphs, 0, HfcGlyphCell(c) * glyphH_);
    ++cell;
  };
  if (edit_.empty()) {
    for (int i = 0; i < count && text_[static_cast<size_t>(i)]; ++i) put(text_[static_cast<size_t>(i)]);
  } else {
    // An edit is drawn in three parts: the text before the range, the edit buffer, and the text
    // after the range. A zero in any part ends the whole line, so no gap arises and the cell
    // number equals the display position.
    bool ended = false;
    for (int i = 0; i < rangeStart_ && !ended; ++i) {
      if (!text_[static_cast<size_t>(i)]) ended = true;
      else put(text_[static_cast<size_t>(i)]);
    }
    int used = 0;
    for (int pos = rangeStart_; pos <= rangeEnd_ && !ended; ++pos, ++used) {
      const char c = edit_[static_cast<size_t>(used)];
      if (!c) ended = true;
      else put(c);
    }
    if (!ended) {
      for (int i = rangeEnd_ + 1; i < count && text_[static_cast<size_t>(i)]; ++i) put(text_[static_cast<size_t>(i)]);
    }
    // Drawn over the character at the cursor, which lines up because cells equal positions. It is
    // left out during a selection, in the dark half of the blink, and when the cursor stands past
    // the range.
    if (!selectionActive_ && blinkOn_ && cursor_ <= rangeEnd_)
      dc->CopyBmp(x0 + cursor_ * glyphW_, y0, glyphW_, glyphH_, m_param.glyphs, 0, 1 * glyphH_);
  }
}
