/*
 * Edits one terminated UTF-8 string in place and draws it with its cursor and selection. Typed
 * code points pass from Input to InsertChar, keys go through KeyDown, and the mouse handlers set
 * the same byte offsets that the keys move. The length is not stored but measured from the
 * terminator, so an edit has to move the terminator with the tail. The owner learns of changes
 * through the Notify helpers, which do nothing without a listener. Draw shows nothing until
 * SetDrawParameters has accepted a font, and proportional mode also needs SetProportionalFont
 * first. Idle drives both the blink and the countdown of a refusal.
 */
#include "hfc/CHfcEditTextEngine.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "hfc/CHfcBmp.h"
#include "hfc/CHfcDrawContext.h"
#include "hfc/HfcBmpGlyphs.h"
#include "platform/HfcMemory.h"
#include "platform/HfcUtf8.h"

CHfcEditTextEngine::CHfcEditTextEngine(CHfcEditTextEngineListener* listener, unsigned int size)
    : m_pListener(listener) {
  const uint32_t capacity = std::max<uint32_t>(size, kMinCapacity);
  m_pBuffer = static_cast<char*>(HfcMemAllocClear(capacity));
  // After a failed allocation the buffer stays null and the capacity 0; GetLength then answers 0,
  // and InsertChar, SetText and Draw return early.
  if (m_pBuffer) m_uCapacity = capacity;
}

CHfcEditTextEngine::~CHfcEditTextEngine() {
  HfcMemFree(m_pBuffer);
  HfcMemFree(m_pFilter);
}

int CHfcEditTextEngine::GetLength() const {
  return m_pBuffer ? static_cast<int>(std::strlen(m_pBuffer)) : 0;
}

void CHfcEditTextEngine::NotifyModified() {
  if (m_pListener) m_pListener->OnHfcEditTextEngineBufferIsModified(this);
}
void CHfcEditTextEngine::NotifyRedraw() {
  if (m_pListener) m_pListener->OnHfcEditTextEngineNeedRedrawn(this);
}
void CHfcEditTextEngine::NotifySelection() {
  if (m_pListener) m_pListener->OnHfcEditTextEngineSelectionIsChanged(this, m_iSelStart, m_iSelEnd);
}
void CHfcEditTextEngine::NotifyCursor() {
  if (m_pListener) m_pListener->OnHfcEditTextEngineCursorPositionIsChanged(this, m_iCursor);
}

// Keeps its own copy. The old copy is freed before allowed is read, so allowed must not be the
// pointer TakenCharacters returned for the present filter.
void CHfcEditTextEngine::SetInputFilter(const char* allowed) {
  HfcMemFree(m_pFilter);
  m_pFilter = nullptr;
  if (!allowed || !*allowed) return;
  const size_t n = std::strlen(allowed) + 1;
  m_pFilter = static_cast<char*>(HfcMemAlloc(n));
  if (m_pFilter) std::memcpy(m_pFilter, allowed, n);
}

bool CHfcEditTextEngine::InputFilter(int c) const {
  if (!m_pFilter) return true;
  // The terminator is no member of the filter, nor is a code point beyond
  // its ASCII.
  return c > 0 && c < 128 && std::strchr(m_pFilter, static_cast<char>(c)) != nullptr;
}

namespace {

// Code points a person types as text: none of the control codes (C0, DEL,
// C1), no surrogate, none past the last plane.
bool IsPrintable(int c) {
  return c >= 32 && c != 127 && !(c >= 128 && c < 160) && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

}  // namespace

// A filter wins over m_bAllLetters: while one is set, SetTakesAllLetters(true) does not widen what
// the field takes.
const char* CHfcEditTextEngine::TakenCharacters() const {
  if (m_pFilter) return m_pFilter;
  return m_bAllLetters ? nullptr : kHfcAsciiCharacters;
}

bool CHfcEditTextEngine::Takes(int c) const {
  if (!IsPrintable(c)) return false;
  const char* taken = TakenCharacters();
  // The terminator is no member of the set, nor is a code point beyond its
  // ASCII.
  return taken == nullptr || (c > 0 && c < 128 && std::strchr(taken, static_cast<char>(c)) != nullptr);
}

namespace {

bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string CHfcEditTextEngine::NameCharacters(const char* characters) {
  // In the set's order: runs of three or more neighbouring letters or
  // digits read as a range ("A-Z", "0-9"), the space as a word, and the
  // signs as themselves, those side by side written together, so the
  // words list every character and no other: "0-9 .".
  std::string codes;
  // Repeated characters are dropped here, keeping the first place of each, so none is named twice.
  for (const char* p = characters; p != nullptr && *p != 0; ++p)
    if (codes.find(*p) == std::string::npos) codes += *p;
  std::string words;
  bool inSigns = false;
  for (size_t i = 0; i < codes.size();) {
    const char c = codes[i];
    const bool sign = c != ' ' && !IsLetterOrDigit(c);
    if (!(sign && inSigns) && !words.empty()) words += ' ';
    inSigns = sign;
    size_t j = i;
    // Extends j over a run of consecutive codes. "0123456789." runs from i = 0 to j = 9 and gives
    // "0-9", then "." follows as its own word. "AB" reaches only j - i = 1, too short for a range,
    // and reads "A B".
    while (!sign && c != ' ' && j + 1 < codes.size() && codes[j + 1] == codes[j] + 1 && IsLetterOrDigit(codes[j + 1]))
      ++j;
    if (j - i >= 2) {
      words += std::string(1, c) + "-" + codes[j];
      i = j + 1;
      continue;
    }
    words += c == ' ' ? std::string("space") : std::string(1, c);
    ++i;
  }
  return words;
}

std::string CHfcEditTextEngine::AcceptedLetters() const {
  const char* taken = TakenCharacters();
  return taken == nullptr ? std::string() : NameCharacters(taken) + " only";
}

void CHfcEditTextEngine::Input(int c) {
  if (!IsPrintable(c)) return;
  if (!Takes(c)) {
    Refuse(c);
    return;
  }
  EndRefusal();
  // The deletion leaves the cursor at the start of the removed range, so the new character lands
  // where the selection was. It also sends its own notices, so the listener hears of a
  // modification once before the character is in and once after.
  if (HasSelection()) DeleteSelection();
  InsertChar(c);
  NotifyModified();
  NotifyRedraw();
}

void CHfcEditTextEngine::Refuse(int c) {
  // The countdown is set before the listener is called, so IsRefusalShown already answers true
  // inside the callback. A further refusal starts the countdown afresh.
  m_iRefusalTicks = kRefusalTicks;
  if (m_pListener) m_pListener->OnHfcEditTextEngineInputRefused(this, c);
  NotifyRedraw();
}

void CHfcEditTextEngine::EndRefusal() {
  if (m_iRefusalTicks == 0) return;
  m_iRefusalTicks = 0;
  NotifyRedraw();
}

// Neither checks Takes nor notifies; Input does both around this call. If the buffer cannot grow,
// text and cursor stay as they were.
void CHfcEditTextEngine::InsertChar(int c) {
  if (!m_pBuffer) return;
  // A code point below 128 (or a byte given as a negative char) is one
  // byte; the others their UTF-8 sequence.
  const std::string bytes = c >= 128 ? HfcUtf8Encode(static_cast<uint32_t>(c)) : std::string(1, static_cast<char>(c));
  if (bytes.empty()) return;
  const int n = static_cast<int>(bytes.size());
  const int len = GetLength();
  // The >= keeps one byte for the terminator: with a capacity of 1024, a length of 1022 takes one
  // more byte, while a length of 1023 grows the buffer first.
  while (static_cast<uint32_t>(len + n) >= m_uCapacity)
    if (!ExtendBuffer()) return;
  // Snapping to a boundary keeps the new bytes from splitting a character; the + 1 in the move
  // below carries the terminator along.
  const int at = Boundary(std::clamp(m_iCursor, 0, len));
  std::memmove(m_pBuffer + at + n, m_pBuffer + at, static_cast<size_t>(len - at) + 1);
  std::memcpy(m_pBuffer + at, bytes.data(), bytes.size());
  m_iCursor = at + n;
}

int CHfcEditTextEngine::Next(int position) const {
  const size_t len = static_cast<size_t>(GetLength());
  return static_cast<int>(HfcUtf8Next(m_pBuffer, len, static_cast<size_t>(std::max(position, 0))));
}

int CHfcEditTextEngine::Previous(int position) const {
  const size_t len = static_cast<size_t>(GetLength());
  return static_cast<int>(HfcUtf8Previous(m_pBuffer, len, static_cast<size_t>(std::max(position, 0))));
}

// Walks forward from 0 with Next, so its boundaries are those the cursor steps through. With a
// two-byte character at offsets 1 and 2, position 2 gives 1, because the step from 1 leads to 3. A
// position past the end gives the length.
int CHfcEditTextEngine::Boundary(int position) const {
  if (!m_pBuffer || position <= 0) return 0;
  const int len = GetLength();
  int at = 0;
  while (at < len) {
    const int next = Next(at);
    if (next > position) break;
    at = next;
  }
  return at;
}

bool CHfcEditTextEngine::ExtendBuffer() {
  // The limit keeps the doubling from overflowing 32 bits. The members change only after the
  // reallocation succeeded, so a failure leaves the old text usable. The block may move: fetch
  // GetText again after anything that can grow it.
  if (!m_pBuffer || m_uCapacity > UINT32_MAX / 2) return false;
  const uint32_t doubled = m_uCapacity * 2;
  char* grown = static_cast<char*>(HfcMemRealloc(m_pBuffer, doubled));
  if (!grown) return false;
  std::memset(grown + m_uCapacity, 0, doubled - m_uCapacity);
  m_pBuffer = grown;
  m_uCapacity = doubled;
  return true;
}

// Closes the gap by moving the tail and its terminator down: "hello" with [1, 3) becomes "hlo" and
// the cursor goes to 1. The offsets are settled before the first notice, so a listener that reads
// them back sees the final state.
void CHfcEditTextEngine::DeleteSelection() {
  if (!HasSelection() || !m_pBuffer) return;
  const int len = GetLength();
  const int start = std::clamp(m_iSelStart, 0, len);
  const int end = std::clamp(m_iSelEnd, start, len);
  std::memmove(m_pBuffer + start, m_pBuffer + end, static_cast<size_t>(len - end) + 1);
  m_iCursor = m_iSelEnd = m_iSelStart = start;
  NotifyRedraw();
  NotifyModified();
  NotifyRedraw();
  NotifySelection();
  NotifyRedraw();
}

void CHfcEditTextEngine::ForwardDelete() {
  if (HasSelection()) {
    DeleteSelection();
  } else if (m_pBuffer) {
    const int len = GetLength();
    if (m_iCursor >= 0 && m_iCursor < len) {
      // The whole character: never a part of one.
      const int next = Next(m_iCursor);
      std::memmove(m_pBuffer + m_iCursor, m_pBuffer + next, static_cast<size_t>(len - next) + 1);
    }
    // Sent even with the cursor at the end, where nothing was removed, so the notice alone does
    // not prove that the text differs.
    NotifyModified();
    NotifyRedraw();
  }
  NotifyRedraw();
}

// The cursor marks the end of the selection that Shift moves; the other end stays put. In "abc"
// with the cursor at 2, Shift+Left selects [1, 2) with the cursor at 1, and Shift+Right then moves
// the start back to 2, which empties it. The redraw is left to KeyDown.
void CHfcEditTextEngine::MoveLeft(bool shift) {
  if (!HasSelection()) {
    if (m_iCursor <= 0) return;
    if (!shift) {
      m_iCursor = m_iSelStart = m_iSelEnd = Previous(m_iCursor);
      return;
    }
    // Both ends are taken from the cursor, because InsertChar moves the cursor alone and can leave
    // older, equal offsets here.
    m_iSelEnd = m_iCursor;
    m_iSelStart = Previous(m_iCursor);
    m_iCursor = m_iSelStart;
  } else if (shift) {
    if (m_iCursor != m_iSelStart) {
      // The moving end stops at the fixed one, so the selection can become empty but never
      // inverted.
      m_iSelEnd = std::max(Previous(m_iSelEnd), m_iSelStart);
      m_iCursor = m_iSelEnd;
    } else {
      m_iSelStart = Previous(m_iSelStart);
      m_iCursor = m_iSelStart;
    }
  } else {
    // Without Shift a selection collapses to its left edge and the cursor goes no further.
    m_iCursor = m_iSelEnd = m_iSelStart;
  }
  NotifySelection();
}

void CHfcEditTextEngine::MoveRight(bool shift) {
  const int len = GetLength();
  if (!HasSelection()) {
    if (m_iCursor >= len) return;
    if (!shift) {
      m_iCursor = m_iSelStart = m_iSelEnd = Next(m_iCursor);
      return;
    }
    m_iSelStart = m_iCursor;
    m_iSelEnd = Next(m_iCursor);
    m_iCursor = m_iSelEnd;
  } else if (shift) {
    if (m_iCursor == m_iSelEnd) {
      m_iSelEnd = std::min(Next(m_iSelEnd), len);
      m_iCursor = m_iSelEnd;
    } else {
      m_iSelStart = std::min(Next(m_iSelStart), m_iSelEnd);
      m_iCursor = m_iSelStart;
    }
  } else {
    m_iCursor = m_iSelStart = m_iSelEnd;
  }
  NotifySelection();
}

bool CHfcEditTextEngine::TakesKeyDown(int key) { return key < 32 || key == kKeyDelete; }

void CHfcEditTextEngine::KeyDown(int key, int modifiers) {
  const bool shift = (modifiers & kModShift) != 0;
  // An editing key is the next thing the person does: the line about a
  // refused letter has been seen.
  if (key != kKeyReturn && key != kKeyEscape && TakesKeyDown(key)) EndRefusal();
  switch (key) {
    case kKeyBackspace:
      if (HasSelection()) {
        DeleteSelection();
      } else if (m_iCursor <= 0) {
        NotifyRedraw();
      } else {
        // Backspace is a step back over one whole character followed by a forward delete, so a
        // two-byte character before the cursor goes in one stroke.
        m_iCursor = Previous(m_iCursor);
        ForwardDelete();
      }
      NotifyRedraw();
      return;
    case kKeyDelete:
      ForwardDelete();
      return;
    case kKeyReturn:
      OnReturn(0);
      return;
    case kKeyEscape:
      OnEsc(0);
      return;
    case kKeyLeft:
      MoveLeft(shift);
      NotifyRedraw();
      return;
    case kKeyRight:
      MoveRight(shift);
      NotifyRedraw();
      return;
    case kKeyUp: {
      const bool had = HasSelection();
      if (shift) {
        m_iSelStart = m_iCursor = 0;
        NotifySelection();
      } else {
        m_iCursor = m_iSelStart = m_iSelEnd = 0;
        if (had) NotifySelection();
      }
      NotifyRedraw();
      return;
    }
    case kKeyDown: {
      const bool had = HasSelection();
      const int len = GetLength();
      if (shift) {
        m_iSelEnd = m_iCursor = len;
        NotifySelection();
      } else {
        m_iCursor = m_iSelStart = m_iSelEnd = len;
        if (had) NotifySelection();
      }
      NotifyRedraw();
      return;
    }
    default:
      return;
  }
}

void CHfcEditTextEngine::OnReturn(int) {
  if (m_pListener) m_pListener->OnHfcEditTextEngineReturn(this);
}

void CHfcEditTextEngine::OnEsc(int) {
  if (m_pListener) m_pListener->OnHfcEditTextEngineEsc(this);
}

// Ignores a position outside the text and leaves the selection alone; a caller that wants it gone
// must reset the offsets, as MouseLButtonDown does.
void CHfcEditTextEngine::SetCursorPosition(int position) {
  if (position < 0 || position > GetLength()) return;
  m_iCursor = Boundary(position);
  NotifyCursor();
  NotifyRedraw();
}

void CHfcEditTextEngine::SetSelection(int start, int end) {
  if (start == m_iSelStart && end == m_iSelEnd) return;
  const int len = GetLength();
  if (start < 0 || start >= len || start >= end || end > len) return;
  // Whole characters: a bound inside one takes the character in.
  start = Boundary(start);
  end = end < len && Boundary(end) != end ? Next(end) : end;
  // Rounding to whole characters can turn a new request into the present selection, so the
  // comparison is repeated to avoid a needless notice.
  if (start == m_iSelStart && end == m_iSelEnd) return;
  m_iSelStart = start;
  m_iSelEnd = end;
  NotifySelection();
  NotifyRedraw();
}

// Stores the text without applying the filter and puts the cursor at its end. text must not point
// into the engine's own buffer, which may be reallocated before the copy. Growth comes first, so a
// failure there leaves text, cursor and selection untouched.
void CHfcEditTextEngine::SetText(const char* text) {
  if (!m_pBuffer) return;
  if (!text) text = "";
  const size_t n = std::strlen(text);
  while (m_uCapacity < n + 1)
    if (!ExtendBuffer()) return;
  const bool had = HasSelection();
  EndRefusal();
  std::memcpy(m_pBuffer, text, n + 1);
  m_iCursor = m_iSelStart = m_iSelEnd = static_cast<int>(n);
  NotifyModified();
  NotifyRedraw();
  if (had) {
    NotifySelection();
    NotifyRedraw();
  }
}

void CHfcEditTextEngine::Idle(int) {
  if (m_iRefusalTicks > 0 && --m_iRefusalTicks == 0) NotifyRedraw();
  const bool wasShown = IsCursorShown();
  // The phase counts down and the second modulo brings negative values back into range: from 0 it
  // goes to -20, then 480. The cursor shows from 480 to 260 and hides from 240 to 0, a cycle of 25
  // ticks.
  m_iBlink = ((m_iBlink - kBlinkStep) % kBlinkPeriod + kBlinkPeriod) % kBlinkPeriod;
  if (IsCursorShown() != wasShown) NotifyRedraw();
}

void CHfcEditTextEngine::SetDrawParameters(CHfcBmp* font, unsigned int selectionColour,
                                           unsigned int cursorColour, int charWidth,
                                           int charHeight, int visibleChars) {
  m_iVisibleChars = visibleChars;
  m_uSelColor = selectionColour;
  m_uCursorColor = cursorColour;
  // Cleared first, so a refused font leaves Draw with nothing to do instead of the previous font;
  // the colours and visibleChars are taken regardless.
  m_pFont = nullptr;
  if (!font) return;
  const int w = charWidth >= 1 ? charWidth : font->GetWidth();
  const int h = charHeight >= 1 ? charHeight : font->GetHeight() / 128;
  // A font without a cell to draw is refused: every measure divides by it.
  if (w < 1 || h < 1) return;
  m_pFont = font;
  m_iCharWidth = w;
  m_iCharHeight = h;
}

int CHfcEditTextEngine::TextWidthBefore(int index) const {
  // One cell per byte matches the fixed-cell loop in DrawText, so the cursor and the selection
  // line up with the drawn cells.
  if (!m_bProportional) return index * m_iCharWidth;
  const size_t end = static_cast<size_t>(std::clamp(index, 0, GetLength()));
  int width = 0;
  for (size_t at = 0; at < end;) {
    const tagHfcBmpGlyph g = HfcBmpGlyphAt(m_pPropFont, m_pBuffer, end, at);
    width += g.advance;
    at += g.length;
  }
  return width;
}

void CHfcEditTextEngine::DrawText(CHfcDrawContext* context, int x, int y, int width, const char* text) {
  const int len = static_cast<int>(std::strlen(text));
  if (len == 0) return;
  if (m_bProportional) {
    const int chars = static_cast<int>(HfcUtf8Count(text));
    // Allows one cell width per character, capped by the box: with cells of 8 and a width of 100,
    // 5 characters may use 40 pixels and 20 characters 100.
    const int limit = std::min(std::min(m_iCharWidth, width) * chars, width);
    context->DrawBmpTextProportional(x, y, text, limit, m_pPropFont, m_uPropTextColor, false);
    return;
  }
  int remaining = width;
  for (int i = 0; i < len && remaining > 0; ++i) {
    const int visible = std::min(remaining, m_iCharWidth);
    // A last cell less than half visible is left out. With cells of 8, a width of 20 leaves 4
    // pixels for the third cell, which is drawn cut; a width of 19 leaves 3 and it is dropped.
    if (visible * 2 < m_iCharWidth) break;
    context->CopyBmp(x + i * m_iCharWidth, y, visible, m_iCharHeight, m_pFont, 0,
                     HfcBmpFontCode(text[i]) * m_iCharHeight);
    remaining -= m_iCharWidth;
  }
}

void CHfcEditTextEngine::Draw(CHfcDrawContext* context, int x, int y, int width, int) {
  if (!context || !m_pFont || !m_pBuffer) return;
  if (IsRefusalShown() && !m_bRefusalShownBeside) {
    // In place of the text, for a moment: which letters the field takes.
    DrawText(context, x, y, width, AcceptedLetters().c_str());
    return;
  }
  // Capped at width, so text too long for the box starts at x instead of being shifted left of it.
  // With a width of 100 and text of 60, centring shifts by 20 and right alignment by 40.
  const int tw = m_pPropFont ? std::min(HfcGetBmpTextWidth(m_pPropFont, m_pBuffer), width) : 0;
  if (m_bProportional) {
    if (m_iAlignment == 2)
      x += width - tw;
    else if (m_iAlignment == 1)
      x += (width - tw) / 2;
  }
  // The selection is filled before the text so that the characters stay visible on top of it.
  if (HasSelection()) {
    int s = TextWidthBefore(m_iSelStart);
    const int e = TextWidthBefore(m_iSelEnd);
    // Moves the left edge out before the width is computed, so the right edge stays: from 10 to 30
    // becomes 22 pixels starting at 8.
    if (m_bSelectionInset) s -= 2;
    const int w = std::min(e, width) - s;
    if (w > 0) {
      context->SetBrushColor(m_uSelColor);
      context->FillRect(x + s, y, w, m_iCharHeight - (m_bSelectionInset ? 1 : 0));
    }
  }
  DrawText(context, x, y, width, m_pBuffer);
  if (!HasSelection() && IsCursorShown()) {
    const int p = TextWidthBefore(m_iCursor);
    if (p - 1 < width) {
      context->SetPenWidth(1.0f);
      context->SetPenColor(m_uCursorColor);
      context->MoveTo(x + p - 1, y);
      context->LineTo(x + p - 1, y + m_iCharHeight - 1);
    }
  }
}

int CHfcEditTextEngine::MousePositionToCursorPosition(int px) const {
  const int len = GetLength();
  if (!m_bProportional) {
    if (m_iCharWidth < 1) return 0;
    // Rounds to the nearest cell edge: with cells of 8, x = 11 gives position 1 and x = 12 gives
    // 2.
    return Boundary(std::clamp((px + m_iCharWidth / 2) / m_iCharWidth, 0, len));
  }
  const int tw = HfcGetBmpTextWidth(m_pPropFont, m_pBuffer);
  // Undoes the shift Draw applied for alignment, taking the box as m_iVisibleChars * m_iCharWidth;
  // clicks match the drawn text when Draw is given that same width. For a box of 100 and
  // right-aligned text of 60, x = 50 becomes 10.
  if (m_iAlignment == 2)
    px = tw + px - m_iVisibleChars * m_iCharWidth;
  else if (m_iAlignment == 1)
    px -= (m_iVisibleChars * m_iCharWidth - tw) / 2;
  int right = 0;
  for (size_t at = 0; at < static_cast<size_t>(len);) {
    const tagHfcBmpGlyph g = HfcBmpGlyphAt(m_pPropFont, m_pBuffer, static_cast<size_t>(len), at);
    right += g.advance;
    // A hit anywhere on a character, its right edge included, gives the position before it. With
    // advances of 6 and 8, x = 6 gives the first character, 7 the second and 15 the end of the
    // text.
    if (px <= right) return static_cast<int>(at);
    at += g.length;
  }
  return len;
}

bool CHfcEditTextEngine::MouseLButtonDown(CHfcMouse*, int x, int, int) {
  const bool had = HasSelection();
  SetCursorPosition(MousePositionToCursorPosition(x));
  // The offsets are set directly because SetSelection refuses an empty range. The anchor is the
  // cursor after clamping to a character boundary.
  m_iDragAnchor = m_iSelStart = m_iSelEnd = m_iCursor;
  if (had) {
    NotifySelection();
    NotifyRedraw();
  }
  return true;
}

bool CHfcEditTextEngine::MouseMove(CHfcMouse*, int x, int, int) {
  // A negative anchor means that no drag is under way.
  if (m_iDragAnchor < 0) return true;
  const int p = MousePositionToCursorPosition(x);
  SetCursorPosition(p);
  // Ordering the two keeps start below end in either direction: dragging from 5 back to 2 selects
  // [2, 5) with the cursor at 2, the moving end that Shift and an arrow key then continue from.
  SetSelection(std::min(p, m_iDragAnchor), std::max(p, m_iDragAnchor));
  return true;
}

bool CHfcEditTextEngine::MouseLostCapture(CHfcMouse*) {
  // Only this ends a drag, so the owner has to call it when the mouse is released; until then
  // MouseMove goes on selecting.
  m_iDragAnchor = -1;
  return true;
}
