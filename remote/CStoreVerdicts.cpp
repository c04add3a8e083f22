/*
 * Holds the bytes of each store with an open outcome until its places have been read back, then
 * judges it by comparing those bytes with the image. Note files a store, ReadBack strikes the
 * place just answered off the stores that wait for it, and Verdict words the result once a store
 * has no place left. The image must already hold what was read when ReadBack is called with a
 * result of 0 or more.
 */
#include "remote/CStoreVerdicts.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "model/ChunkProgAncesterBase.h"
#include "remote/RemoteStatus.h"

namespace Oskend {

namespace {

std::string Capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

constexpr std::size_t kNameAt = ProgAncesterLayout::kName, kNameSize = ProgAncesterLayout::kNameSize;

}  // namespace

void CStoreVerdicts::Note(std::string name, std::size_t at, std::vector<std::uint8_t> sent, std::vector<Place> places,
                          bool nameAside) {
  // Equal offset and equal length make two stores the same place; one of another length at that
  // offset stays and gets its own verdict.
  std::erase_if(stores_, [&](const Store& s) { return s.at == at && s.sent.size() == sent.size(); });
  stores_.push_back({std::move(name), at, std::move(sent), std::move(places), nameAside});
}

std::string CStoreVerdicts::ReadBack(const Place& place, int result, const std::uint8_t* image, std::size_t imageSize) {
  std::string words;
  // Several stores may wait for the same place, so the search goes on after a hit. The iterator
  // advances only past a store that stays, as erase already returns the next one.
  for (auto it = stores_.begin(); it != stores_.end();) {
    auto left = std::find(it->left.begin(), it->left.end(), place);
    if (left == it->left.end()) {
      ++it;
      continue;
    }
    it->left.erase(left);
    // One failed place ends the whole store, even with others left to read, since a verdict needs
    // its full span.
    if (result < 0) {
      // Still not known: the image holds what it held, and the person
      // learns that the question stays open.
      const std::string how = result == kRemoteAborted ? "reading it back was cancelled"
                                                       : "reading it back failed, as " + RemoteStatusCause(result);
      words = "Whether " + it->name + " was stored is still not known: " + how +
              ". Receive it to see what the synthesizer holds.";
      it = stores_.erase(it);
      continue;
    }
    if (!it->left.empty()) {
      ++it;
      continue;
    }
    words = Verdict(*it, image, imageSize);
    it = stores_.erase(it);
  }
  return words;
}

std::string CStoreVerdicts::Verdict(const Store& store, const std::uint8_t* image, std::size_t imageSize) {
  const std::string name = Capitalised(store.name);
  const std::string readBack = "read back once the synthesizer answered again, ";
  // A span that reaches past the image gives no words, and ReadBack drops the store all the same.
  if (store.at + store.sent.size() > imageSize) return {};
  const std::uint8_t* held = image + store.at;
  if (std::equal(store.sent.begin(), store.sent.end(), held))
    return name + " was stored after all: " + readBack + "it holds what was sent there.";
  // A write that stored the synthesizer's own edit buffer: the name given
  // to it never got there.
  const bool asideOnly = store.nameAside && store.sent.size() > kNameAt + kNameSize &&
                         std::equal(store.sent.begin(), store.sent.begin() + kNameAt, held) &&
                         std::equal(store.sent.begin() + kNameAt + kNameSize, store.sent.end(), held + kNameAt + kNameSize);
  // Reached only when the bytes differ somewhere: with both sides of the name field equal, the
  // difference lies in the name alone.
  if (asideOnly)
    return name + " was stored, but without the name the write gave it: " + readBack +
           "it holds the edit under another name. Write it again to store the name.";
  return name + " was not stored: " + readBack + "it holds something else there, which the editor now shows.";
}

}  // namespace Oskend
