// Writing and reading data files: every kind round-trips through the writer
// and the reader, the fixed kinds have their exact lengths, and the reader
// recognises what a stream holds.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "os/Thread.h"
#include "remote/CArchiveBlockCache.h"
#include "remote/PersistFormat.h"
#include "remote/SLoadScratch.h"
#include "tests/remote/PersistTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using Oskend::FTYPE;
using Oskend::FXBFILTERINFO;
using Oskend::PERSISTPARAMS;
using L = Oskend::RemoteSynthLayout;
using vesk::test::BE32At;
using vesk::test::FullFilter;
using vesk::test::Load;
using vesk::test::Save;
using vesk::test::TestImage;

// A run of bytes that a load must carry from the saved image into the loaded one. The two offsets
// differ for a one-bank chunk, which can land in another bank than it came from.
struct Range {
  std::size_t from;  // in the saved image
  std::size_t to;    // in the loaded image
  std::size_t size;
};

struct Marks {
  unsigned banks;  // bit per bank
  bool combis, global, curSound;
};

struct RoundTripCase {
  const char* name;
  FTYPE type;
  std::uint32_t index;  // bank a one-bank body is read into
  std::vector<Range> moved;
  Marks marks;
};

constexpr std::size_t kBank2 = L::kProgBanks + 2 * L::kProgBankSize;
constexpr std::size_t kBank1 = L::kProgBanks + 1 * L::kProgBankSize;
const Range kCombis{L::kCombis, L::kCombis, L::kCombisSize};
const Range kBanks{L::kProgBanks, L::kProgBanks, L::kProgBanksSize};
const Range kCombiEdit{L::kCombiEditBuffer, L::kCombiEditBuffer, L::kCombiSize};
const Range kCurCombi{L::kCurCombi, L::kCurCombi, 8};
const Range kGlobal{0, 0, Oskend::CHUNK_GLOBAL::kSize};
const Range kProgEdit{L::kProgEditBuffer, L::kProgEditBuffer, L::kProgSize};
const Range kCurProg{L::kCurProg, L::kCurProg, 8};

// All and Bank move the same five ranges, yet only All is expected to mark the current sound. The
// program edit buffer is in neither list, so it must keep the target's bytes. In the marks, 15
// stands for banks A to D, and the 2 of ProgBank is the bit of bank B.
const std::vector<RoundTripCase> kRoundTrips = {
    {"All",
     FTYPE::All,
     0,
     {kCombis, kBanks, kCombiEdit, kGlobal, kCurCombi},
     {15, true, true, true}},
    {"Bank",
     FTYPE::Bank,
     0,
     {kCombis, kBanks, kCombiEdit, kGlobal, kCurCombi},
     {15, true, true, false}},
    {"AllProgs", FTYPE::AllProgs, 0, {kBanks}, {15, false, false, false}},
    {"AllCombis", FTYPE::AllCombis, 0, {kCombis}, {0, true, false, false}},
    // Saved from an image whose current program is in bank C (2), read into B.
    {"ProgBank",
     FTYPE::ProgBank,
     1,
     {{kBank2, kBank1, L::kProgBankSize}},
     {2, false, false, false}},
    {"Prog", FTYPE::Prog, 0, {kProgEdit, kCurProg}, {0, false, false, true}},
    {"Combi", FTYPE::Combi, 0, {kCombiEdit, kCurCombi}, {0, false, false, true}},
    {"VSTBank",
     FTYPE::VSTBank,
     0,
     {kCombis, kBanks, kCombiEdit, kGlobal, kCurCombi},
     {15, true, true, false}},
    {"VSTProg", FTYPE::VSTProg, 0, {kProgEdit, kCurProg}, {0, false, false, true}},
    {"VSTCombi", FTYPE::VSTCombi, 0, {kCombiEdit, kCurCombi}, {0, false, false, true}},
};

class PersistRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PersistRoundTrip, MovesExactlyItsPartsAndMarksThem) {
  const RoundTripCase& c = GetParam();
  TestImage source(2);  // current program in bank 2
  TestImage target(77);
  const std::string chunk = Save(source, c.type);
  ASSERT_FALSE(chunk.empty());

  // The expectation starts as the target's own bytes and takes over just the listed ranges, so a
  // byte changed outside them fails the comparison as surely as one that was not copied.
  std::vector<std::uint8_t> expected = target.bytes();
  for (const Range& r : c.moved)
    std::copy_n(source.bytes().begin() + r.from, r.size, expected.begin() + r.to);

  PERSISTPARAMS params;
  CDirtyFlagSet dirty;
  ASSERT_TRUE(Load(target, chunk, dirty, FullFilter(), c.index, &params));
  // The loaded kind comes back in params. For a container it is the container's kind, whereas
  // PersistFindStreamType reports the kind of the chunk inside.
  EXPECT_EQ(params.type, c.type);
  EXPECT_TRUE(target.bytes() == expected);
  EXPECT_EQ(dirty.mProgBanks.to_ulong(), c.marks.banks);
  EXPECT_EQ(dirty.mCombis.test(0), c.marks.combis);
  EXPECT_EQ(dirty.mGlobal, c.marks.global);
  EXPECT_EQ(dirty.mCurSound, c.marks.curSound);

  // Loading the same chunk again changes nothing and marks nothing.
  CDirtyFlagSet again;
  // Marks come from comparing bytes, not from which parts a chunk holds: the target already equals
  // the chunk's contents here, so nothing may be marked.
  ASSERT_TRUE(Load(target, chunk, again, FullFilter(), c.index));
  EXPECT_FALSE(again.isDirty());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, PersistRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Persist, ReaderOnlyAddsMarks) {
  TestImage source(1);
  // Equal seeds make the load rewrite the bytes that are already there, so it has no reason to
  // mark anything. The marks for the global block and bank D are set beforehand and must survive
  // it.
  TestImage target(1);
  const std::string chunk = Save(source, FTYPE::Prog);
  CDirtyFlagSet dirty;
  dirty.mGlobal = true;
  dirty.mProgBanks.set(3);
  ASSERT_TRUE(Load(target, chunk, dirty));
  EXPECT_TRUE(dirty.mGlobal);
  EXPECT_TRUE(dirty.mProgBanks.test(3));
  EXPECT_FALSE(dirty.mCurSound);  // same bytes as before
}

struct SizeCase {
  FTYPE type;
  std::size_t length;
  const char* tag;
  std::size_t tagAt;
};

TEST(Persist, FixedKindsHaveTheirExactLengthsAndHeaders) {
  const SizeCase cases[] = {
      {FTYPE::All, 783432, "tra ", 0},         {FTYPE::AllProgs, 753700, "trpa", 0},
      {FTYPE::AllCombis, 26676, "trca", 0},    {FTYPE::ProgBank, 188452, "trpb", 0},
      {FTYPE::Prog, 1516, "trp ", 0},          {FTYPE::Combi, 1376, "trc ", 0},
      {FTYPE::VSTProg, 60 + 1516, "trp ", 60}, {FTYPE::VSTCombi, 60 + 1376, "trc ", 60},
  };
  TestImage image(3);
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::string chunk = Save(image, c.type);
    ASSERT_EQ(chunk.size(), c.length);
    const std::string header = chunk.substr(c.tagAt, 32);
    EXPECT_EQ(header.substr(0, 4), c.tag);
    // The size field counts from the native header and leaves out the tag and itself: a program
    // gives 1516 - 8 = 1508 bare, and 1576 - 60 - 8 = 1508 inside its container.
    EXPECT_EQ(BE32At(header, 4), c.length - c.tagAt - 8);
    EXPECT_EQ(BE32At(header, 8), 0u);  // version
    EXPECT_EQ(BE32At(header, 12), 0u);
    EXPECT_EQ(header.substr(16, 4), "QVS6");
    EXPECT_EQ(header.substr(20), std::string(12, '\0'));
  }
}

TEST(Persist, ProgramContainerMatchesItsLayout) {
  TestImage image(1);
  const std::string chunk = Save(image, FTYPE::VSTProg);
  ASSERT_EQ(chunk.size(), 1576u);
  EXPECT_EQ(chunk.substr(0, 4), "Ccnk");
  EXPECT_EQ(BE32At(chunk, 4), 1568u);
  EXPECT_EQ(chunk.substr(8, 4), "FPCh");
  EXPECT_EQ(BE32At(chunk, 12), 0u);
  EXPECT_EQ(chunk.substr(16, 4), "QVS6");
  EXPECT_EQ(chunk.substr(20, 40), std::string(40, '\0'));
  EXPECT_EQ(chunk.substr(60, 4), "trp ");
  EXPECT_EQ(BE32At(chunk, 64), 1508u);
  // The body: program edit buffer, current program record, 4 zero bytes.
  const auto& b = image.bytes();
  // The body starts at 92, after 60 container and 32 native header bytes. The program takes 1472
  // bytes and its record 8, which ends at 1572 and leaves the last 4 of the 1576.
  EXPECT_EQ(chunk.substr(92, L::kProgSize),
            std::string(b.begin() + L::kProgEditBuffer, b.begin() + L::kProgEditBuffer + L::kProgSize));
  EXPECT_EQ(chunk.substr(92 + L::kProgSize, 8),
            std::string(b.begin() + L::kCurProg, b.begin() + L::kCurProg + 8));
  EXPECT_EQ(chunk.substr(1572), std::string(4, '\0'));
}

TEST(Persist, AllDataBodyIsInFileOrder) {
  TestImage image(5);
  const std::string chunk = Save(image, FTYPE::All);
  const auto& b = image.bytes();
  auto image_at = [&](std::size_t at, std::size_t n) {
    return std::string(b.begin() + at, b.begin() + at + n);
  };
  std::size_t at = 32;
  // The file's order is not the image's: the global block is at offset 0 in the image but comes
  // fourth here. The running offset ties the parts together, so one of the wrong size also shifts
  // the checks after it.
  for (const Range& r : {kCombis, kBanks, kCombiEdit, kGlobal, kCurCombi}) {
    EXPECT_EQ(chunk.substr(at, r.size), image_at(r.from, r.size)) << at;
    at += r.size;
  }
  // Taking the rest of the string checks the total length along with the zero fill.
  EXPECT_EQ(chunk.substr(at), std::string(20, '\0'));
}

TEST(Persist, BankChunkLayoutFollowsItsFilter) {
  TestImage image(4);
  struct Case {
    unsigned combis, mask, progs;
    bool global;
  };
  // The cases cover which blocks are present: five for combinations and all four banks, two for
  // banks A and C alone, one when the mask is empty or the program count is 0, and none at all.
  // Bit 7 of 0x8F lies outside the four bank bits and must still come back in the stored filter.
  for (const Case c : {Case{20, 0x8F, 128, true}, Case{0, 0x05, 3, false},
                       Case{7, 0x00, 128, false}, Case{1, 0x02, 0, true}, Case{0, 0, 0, false}}) {
    SCOPED_TRACE(c.combis * 1000 + c.mask);
    FXBFILTERINFO filter;
    filter.bytes[2] = static_cast<std::uint8_t>(c.combis);
    filter.bytes[5] = static_cast<std::uint8_t>(c.mask);
    filter.bytes[7] = static_cast<std::uint8_t>(c.progs);
    filter.bytes[10] = c.global ? 1 : 0;
    const std::string chunk = Save(image, FTYPE::Bank, filter);
    ASSERT_FALSE(chunk.empty());
    EXPECT_EQ(chunk.substr(0, 4), "trx ");
    EXPECT_EQ(BE32At(chunk, 4), chunk.size() - 8);
    EXPECT_EQ(chunk.substr(32, 12), std::string(filter.bytes.begin(), filter.bytes.end()));
    // Walk the blocks as the format lays them out.
    std::size_t at = 44;
    unsigned blocks = (c.combis != 0 ? 1 : 0);
    // A program count of 0 drops the bank blocks even when the mask names a bank, as in the fourth
    // case.
    if (c.progs != 0)
      for (int bank = 0; bank < 4; ++bank) blocks += filter.HasBank(bank) ? 1 : 0;
    for (unsigned i = 0; i < blocks; ++i) {
      const std::uint32_t length = BE32At(chunk, at);
      EXPECT_EQ(chunk.substr(at + 4, 4), "TAVO");
      at += 4 + length;
    }
    // Counts from the stored filter to the end of the optional global block. The 8-byte current
    // combination record comes after it and is not included.
    const std::size_t length = at - 32 + L::kCombiSize + (c.global ? 1738 : 0);
    // The padding follows the record but is worked out from length alone, which is enough because
    // 32 and 8 are multiples of 4. A remainder of 2 adds 2 bytes, and a remainder of 0 adds none.
    EXPECT_EQ(chunk.size(), 32 + length + 8 + (length % 4 != 0 ? 4 - length % 4 : 0));
    const auto& b = image.bytes();
    EXPECT_EQ(chunk.substr(at, L::kCombiSize),
              std::string(b.begin() + L::kCombiEditBuffer, b.begin() + L::kCombiEditBuffer + L::kCombiSize));
    EXPECT_EQ(chunk.substr(at + L::kCombiSize + (c.global ? 1738 : 0), 8),
              std::string(b.begin() + L::kCurCombi, b.begin() + L::kCurCombi + 8));
  }
}

TEST(Persist, BankChunkTakesOnlyWhatTheCallerWants) {
  TestImage source(1);
  TestImage target(9);
  const std::string chunk = Save(source, FTYPE::VSTBank);
  FXBFILTERINFO wanted;
  wanted.bytes[5] = 0x0A;  // banks B and D, no combinations
  PERSISTPARAMS params;
  CDirtyFlagSet dirty;
  // With no combinations wanted, the combination edit buffer and the current combination are left
  // out of the expectation as well, so they must keep the target's bytes. The global block is
  // expected although the caller's filter does not ask for it.
  std::vector<std::uint8_t> expected = target.bytes();
  for (std::size_t bank : {1u, 3u}) {
    const std::size_t at = L::kProgBanks + bank * L::kProgBankSize;
    std::copy_n(source.bytes().begin() + at, L::kProgBankSize, expected.begin() + at);
  }
  std::copy_n(source.bytes().begin(), Oskend::CHUNK_GLOBAL::kSize, expected.begin());  // global stored
  ASSERT_TRUE(Load(target, chunk, dirty, wanted, 0, &params));
  EXPECT_TRUE(target.bytes() == expected);
  EXPECT_EQ(dirty.mProgBanks.to_ulong(), 0x0Au);
  EXPECT_FALSE(dirty.mCombis.any());
  EXPECT_TRUE(params.filter == FullFilter());  // the file's filter replaces the caller's
}

TEST(Persist, PartialBankChunkFillsTheFirstProgramsAndCombinations) {
  TestImage source(1);
  TestImage target(6);
  FXBFILTERINFO filter;
  filter.bytes[2] = 3;
  filter.bytes[5] = 0x04;
  filter.bytes[7] = 5;
  const std::string chunk = Save(source, FTYPE::Bank, filter);
  std::vector<std::uint8_t> expected = target.bytes();
  const auto copy = [&](std::size_t at, std::size_t n) {
    std::copy_n(source.bytes().begin() + at, n, expected.begin() + at);
  };
  // Three of the 20 combinations and five of the 128 programs come in; the rest of both areas must
  // keep the target's bytes. The edit buffer and the current combination are expected too,
  // although no filter byte set above names them.
  copy(L::kCombis, 3 * L::kCombiSize);
  copy(L::kProgBanks + 2 * L::kProgBankSize, 5 * L::kProgSize);
  copy(L::kCombiEditBuffer, L::kCombiSize);
  copy(L::kCurCombi, 8);
  CDirtyFlagSet dirty;
  ASSERT_TRUE(Load(target, chunk, dirty));
  EXPECT_TRUE(target.bytes() == expected);
  // Five changed programs mark bank C as a whole, since there is one mark per bank. The global
  // mark stays clear because byte 10 of the filter was not set.
  EXPECT_EQ(dirty.mProgBanks.to_ulong(), 0x04u);
  EXPECT_TRUE(dirty.mCombis.test(0));
  EXPECT_FALSE(dirty.mGlobal);
}

TEST(Persist, IncompressibleImageRoundTripsThroughStoredBlocks) {
  TestImage source = TestImage::Random(11);
  TestImage target(3);
  // Offset 44 holds the length of the combinations' block, after 32 header and 12 filter bytes. A
  // stored block is the 16-byte archive header plus the raw bytes.
  const std::string chunk = Save(source, FTYPE::Bank);
  // Random data cannot be coded smaller, so every block is stored.
  EXPECT_EQ(BE32At(chunk, 44), 16 + L::kCombisSize);
  CDirtyFlagSet dirty;
  ASSERT_TRUE(Load(target, chunk, dirty));
  for (const Range& r : {kCombis, kBanks, kCombiEdit, kGlobal, kCurCombi})
    EXPECT_TRUE(std::equal(source.bytes().begin() + r.from,
                           source.bytes().begin() + r.from + r.size,
                           target.bytes().begin() + r.to));
}

TEST(Persist, SavesFromTwoThreadsAtOnceMatchOneThread) {
  TestImage a(1);
  TestImage b(2);
  b.bytes()[L::kCombis + 5000] ^= 0x5A;  // differ where both threads code
  FXBFILTERINFO filter;
  filter.bytes[2] = 20;
  filter.bytes[5] = 0x01;
  filter.bytes[7] = 32;
  const std::string expectedA = Save(a, FTYPE::Bank, filter);
  const std::string expectedB = Save(b, FTYPE::Bank, filter);
  ASSERT_NE(expectedA, expectedB);
  std::string gotA[3], gotB[3];
  os::Thread t1, t2;
  // Each thread fills its own array, and both arrays are read after the Joins, so the strings need
  // no lock. The lambdas refer to locals, which must outlive the threads.
  ASSERT_TRUE(t1.Start([&] {
    for (auto& s : gotA) s = Save(a, FTYPE::Bank, filter);
  }));
  ASSERT_TRUE(t2.Start([&] {
    for (auto& s : gotB) s = Save(b, FTYPE::Bank, filter);
  }));
  t1.Join();
  t2.Join();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(gotA[i] == expectedA);
    EXPECT_TRUE(gotB[i] == expectedB);
  }
}

// A load into buffers kept from earlier loads (a bigger chunk's, a
// refused one's) reads every kind as a load into fresh ones does, and a
// refused load still changes nothing.
TEST(Persist, LoadsIntoKeptBuffersAsIntoFreshOnes) {
  Oskend::SLoadScratch scratch;
  TestImage big = TestImage::Random(5);
  TestImage first(2);
  CDirtyFlagSet dirty;
  Oskend::PERSISTPARAMS params;
  params.image = first.view();
  params.filter = FullFilter();
  const std::string whole = Save(big, FTYPE::Bank);
  std::istringstream wholeIn(whole);
  ASSERT_TRUE(Oskend::PersistLoadStream(wholeIn, 0, &params, dirty, &scratch));
  for (const RoundTripCase& c : kRoundTrips) {
    SCOPED_TRACE(c.name);
    TestImage source(7);
    const std::string chunk = Save(source, c.type);
    TestImage kept(3), fresh(3);
    CDirtyFlagSet keptDirty, freshDirty;
    Oskend::PERSISTPARAMS keptParams;
    keptParams.index = c.index;
    keptParams.image = kept.view();
    keptParams.filter = FullFilter();
    std::istringstream in(chunk);
    // The scratch is shared by all rounds, so from the second kind on it also carries what the
    // refused load at the end of the previous round left in it.
    ASSERT_TRUE(Oskend::PersistLoadStream(in, 0, &keptParams, keptDirty, &scratch));
    ASSERT_TRUE(Load(fresh, chunk, freshDirty, FullFilter(), c.index));
    EXPECT_TRUE(kept.bytes() == fresh.bytes());
    EXPECT_EQ(keptDirty.mProgBanks, freshDirty.mProgBanks);
    EXPECT_EQ(keptDirty.mCombis, freshDirty.mCombis);
    // Cut short, it is refused and the image stays as it was.
    const TestImage before = kept;
    // For a program the missing byte is one of the four zero bytes that end the chunk. A reader
    // that stopped after the last part it uses would accept this, so the padding has to be read as
    // well.
    std::istringstream cut(chunk.substr(0, chunk.size() - 1));
    EXPECT_THROW(Oskend::PersistLoadStream(cut, 0, &keptParams, keptDirty, &scratch), Oskend::fileioerror);
    EXPECT_TRUE(kept.bytes() == before.bytes());
  }
}

// A chunk read keeps its coded blocks, so that a save of the same bytes
// (the host saving the session it has just restored) codes nothing: the
// blocks come back as the chunk held them, even once the saves of other
// sessions have pushed them out of the cache.
TEST(Persist, AChunkReadKeepsItsBlocksForASaveOfTheSameBytes) {
  TestImage session(5);
  const std::string chunk = Save(session, FTYPE::Bank);
  // The first block's length stands at 44 and its coded bytes begin at 48. With combinations in
  // the filter, theirs is the first block.
  const std::uint32_t length = BE32At(chunk, 44);
  const std::string combis = chunk.substr(48, length);
  const std::uint8_t* bytes = session.bytes().data() + L::kCombis;
  // Two other sessions' ten blocks fill the cache.
  TestImage other(6), another(7);
  ASSERT_FALSE(Save(other, FTYPE::Bank).empty());
  ASSERT_FALSE(Save(another, FTYPE::Bank).empty());
  unsigned size = 0;
  // The session's block has to be gone by now. If it were still there from the first Save, finding
  // it after the load would say nothing about what the load keeps.
  ASSERT_EQ(CArchiveBlockCache::Shared().Find(bytes, L::kCombisSize, size), nullptr);
  TestImage restored(9);
  CDirtyFlagSet dirty;
  ASSERT_TRUE(Load(restored, chunk, dirty));
  // The lookup goes by content: restored lies at another address than session, yet its equal bytes
  // must find the block.
  const auto block =
      CArchiveBlockCache::Shared().Find(restored.bytes().data() + L::kCombis, L::kCombisSize, size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.get()), size), combis);
  EXPECT_TRUE(Save(restored, FTYPE::Bank) == chunk);
}

TEST(Persist, FindStreamTypeTellsEveryKind) {
  const FTYPE all[] = {FTYPE::All,      FTYPE::Bank,    FTYPE::AllProgs, FTYPE::AllCombis,
                       FTYPE::ProgBank, FTYPE::Prog,    FTYPE::Combi,    FTYPE::VSTBank,
                       FTYPE::VSTProg,  FTYPE::VSTCombi};
  TestImage image(1);
  for (const FTYPE type : all) {
    SCOPED_TRACE(static_cast<int>(type));
    const std::string chunk = Save(image, type);
    std::istringstream in(chunk);
    FTYPE found = FTYPE::All;
    unsigned char extra = 0;
    ASSERT_TRUE(Oskend::PersistFindStreamType(in, &found, &extra));
    EXPECT_EQ(found, Oskend::persist::NativeType(type));
    EXPECT_EQ(extra, 140);
    // On success the stream is left right after the native header: at 32 for a bare chunk, at 60 +
    // 32 = 92 for a program or combination container and at 160 + 32 = 192 for a bank container.
    const std::streamoff headerEnd =
        Oskend::persist::IsVSTType(type) ? (type == FTYPE::VSTBank ? 160 : 60) + 32 : 32;
    EXPECT_EQ(in.tellg(), headerEnd);
    std::istringstream again(chunk);
    EXPECT_TRUE(Oskend::PersistFindStreamType(again, nullptr, nullptr));
  }
}

TEST(Persist, FindStreamTypeRefusesOtherStreams) {
  TestImage image(1);
  std::string tooSmall = Save(image, FTYPE::All);
  // 783423 is one below the 783424 of a whole all-data chunk. The next two strings differ from a
  // sound chunk by a single character, in the id and in the container's kind.
  vesk::test::PutBE32(tooSmall, 4, 783423);
  std::string otherId = Save(image, FTYPE::Prog);
  otherId[19] = '7';
  std::string otherKind = Save(image, FTYPE::VSTProg);
  otherKind[8] = 'X';
  for (const std::string& s :
       {std::string(), std::string("abc"), tooSmall, otherId, otherKind, std::string(100, '\0')}) {
    std::istringstream in("xy" + s);
    in.seekg(2);
    // Both outputs start with values that a refusal must replace, so None and 0 below are seen to
    // be set by the call.
    FTYPE found = FTYPE::All;
    unsigned char extra = 1;
    EXPECT_FALSE(Oskend::PersistFindStreamType(in, &found, &extra));
    EXPECT_EQ(found, FTYPE::None);
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(in.tellg(), 2);
  }
}

TEST(Persist, FilesRoundTripAndAFailedSaveKeepsTheOldFile) {
  vesk::test::TempDir dir;
  const std::string path = dir.File("bank.VSKbpr");
  TestImage source(3);
  PERSISTPARAMS params;
  params.type = FTYPE::ProgBank;
  params.image = source.view();
  ASSERT_TRUE(Oskend::PersistSaveStream(path.c_str(), 0, &params));
  const std::string saved = vesk::test::ReadWholeFile(path);
  EXPECT_EQ(saved.size(), 188452u);

  FTYPE found = FTYPE::None;
  EXPECT_TRUE(Oskend::PersistFindStreamType(path.c_str(), &found, nullptr));
  EXPECT_EQ(found, FTYPE::ProgBank);

  // A current program outside banks A-D cannot be saved as a bank: nothing is
  // written, and the file keeps what it held.
  source.SetCurProgBank(4);
  EXPECT_FALSE(Oskend::PersistSaveStream(path.c_str(), 0, &params));
  EXPECT_EQ(vesk::test::ReadWholeFile(path), saved);
  // The old file is the one entry in the folder, so the refused save left no partial or temporary
  // file beside it.
  EXPECT_EQ(dir.List(), std::vector<std::string>{"bank.VSKbpr"});
  std::ostringstream out;
  EXPECT_FALSE(Oskend::PersistSaveStream(out, 0, &params));
  EXPECT_TRUE(out.str().empty());

  TestImage target(8);
  PERSISTPARAMS load;
  load.index = 0;
  load.image = target.view();
  CDirtyFlagSet dirty;
  ASSERT_TRUE(Oskend::PersistLoadStream(path.c_str(), 0, &load, dirty));
  // The chunk was saved while the source's current program was in bank D (3), and index 0 sends it
  // to bank A, so the two offsets lie three banks apart.
  EXPECT_TRUE(std::equal(source.bytes().begin() + L::kProgBanks + 3 * L::kProgBankSize,
                         source.bytes().begin() + L::kProgBanks + 4 * L::kProgBankSize,
                         target.bytes().begin() + L::kProgBanks));
  EXPECT_TRUE(dirty.mProgBanks.test(0));
}

TEST(Persist, WriterRefusesWhatItCannotWrite) {
  TestImage image(1);
  struct Case {
    const char* name;
    FTYPE type;
    unsigned combis, progs;
  };
  for (const Case& c : {Case{"no kind", FTYPE::None, 0, 0}, Case{"kind 11", FTYPE(11), 0, 0},
                        Case{"kind -1", FTYPE(-1), 0, 0}, Case{"21 combis", FTYPE::Bank, 21, 0},
                        Case{"129 programs", FTYPE::VSTBank, 0, 129}}) {
    SCOPED_TRACE(c.name);
    FXBFILTERINFO filter;
    filter.bytes[2] = static_cast<std::uint8_t>(c.combis);
    // 0x80 selects none of the banks A to D, so 129 programs must be refused for the count itself,
    // even though no program would be written.
    filter.bytes[5] = 0x80;
    filter.bytes[7] = static_cast<std::uint8_t>(c.progs);
    EXPECT_TRUE(Save(image, c.type, filter).empty());
  }
  PERSISTPARAMS noImage;
  noImage.type = FTYPE::Prog;
  std::ostringstream out;
  EXPECT_FALSE(Oskend::PersistSaveStream(out, 0, &noImage));
  EXPECT_FALSE(Oskend::PersistSaveStream(out, 0, nullptr));
  // A stream that was never opened fails when it is written to, and the writer has to report that
  // as false.
  std::ofstream closed;
  PERSISTPARAMS prog;
  prog.type = FTYPE::Prog;
  prog.image = image.view();
  EXPECT_FALSE(Oskend::PersistSaveStream(closed, 0, &prog));
}

}  // namespace

// The mark of a host chunk taken before the image held a whole state sits
// in reserved header bytes: it changes those four bytes only, of a bare
// chunk and of one in a VST container, a reader loads the marked chunk as
// the unmarked one, and bytes that are no chunk of the plug-in's take no
// mark.
TEST(Persist, TheUnreceivedMarkChangesFourReservedBytesThatEveryReaderSkips) {
  struct Case {
    FTYPE type;
    std::size_t nativeAt;  // where the native header begins
  };
  for (const Case& c : {Case{FTYPE::Bank, 0}, Case{FTYPE::Prog, 0}, Case{FTYPE::Combi, 0},
                        Case{FTYPE::VSTBank, 160}, Case{FTYPE::VSTProg, 60}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    TestImage image(5);
    const std::string plain = Save(image, c.type);
    ASSERT_FALSE(plain.empty());
    EXPECT_FALSE(Oskend::PersistIsUnreceived(plain.data(), plain.size()));
    std::string marked = plain;
    ASSERT_TRUE(Oskend::PersistMarkUnreceived(marked.data(), marked.size()));
    EXPECT_TRUE(Oskend::PersistIsUnreceived(marked.data(), marked.size()));
    ASSERT_EQ(marked.size(), plain.size());
    // The mark may touch the first four of the 12 bytes that end the native header, which a plain
    // save leaves zero: bytes 20 to 23 of a bare chunk, 80 to 83 in a program container and 180 to
    // 183 in a bank container.
    for (std::size_t i = 0; i < plain.size(); ++i)
      if (marked[i] != plain[i]) {
        EXPECT_GE(i, c.nativeAt + 20) << "byte " << i << " changed";
        EXPECT_LT(i, c.nativeAt + 24) << "byte " << i << " changed";
      }
    TestImage fromPlain(9), fromMarked(9);
    CDirtyFlagSet dirty;
    ASSERT_TRUE(Load(fromPlain, plain, dirty));
    ASSERT_TRUE(Load(fromMarked, marked, dirty));
    EXPECT_TRUE(fromMarked.bytes() == fromPlain.bytes()) << "the reader took the mark for data";
  }
  // 300 bytes are more than a bare header's 32 and a bank container's 160 + 32 = 192, so the
  // refusal has to come from the contents and not from the length.
  std::string junk(300, '\x7F');
  EXPECT_FALSE(Oskend::PersistMarkUnreceived(junk.data(), junk.size()));
  EXPECT_EQ(junk, std::string(300, '\x7F'));
  TestImage image(1);
  // The native header of a bank container spans bytes 160 to 191. A cut at 170 leaves 10 of them,
  // and the place of the mark, from 180 on, is gone.
  std::string cut = Save(image, FTYPE::VSTBank).substr(0, 170);
  EXPECT_FALSE(Oskend::PersistMarkUnreceived(cut.data(), cut.size())) << "a container cut inside its native header";
}

// Blocks coded before are taken again only for the very bytes they were
// coded from: a bank saved again after one byte of it changed holds that
// byte, and the banks that did not change come out as they did.
TEST(Persist, ABankSavedAgainAfterOneByteChangedHoldsIt) {
  TestImage image = TestImage::Random(3);
  const std::string first = Save(image, FTYPE::Bank);
  ASSERT_FALSE(first.empty());
  // An offset in bank C, inside its first program, since 777 is below the 1472 bytes of a program.
  const std::size_t at = L::kProgBanks + 2 * L::kProgBankSize + 777;
  image.bytes()[at] ^= 0x5A;
  // A cache that knew a bank by its address, or by a sample of its bytes, could hand back the
  // block coded before the change.
  const std::string second = Save(image, FTYPE::Bank);
  TestImage read(8);
  CDirtyFlagSet dirty;
  ASSERT_TRUE(Load(read, second, dirty));
  EXPECT_EQ(read.bytes()[at], image.bytes()[at]);
  EXPECT_TRUE(dirty.mProgBanks != 0);
  image.bytes()[at] ^= 0x5A;
  // The same XOR has restored the byte, so the chunk must equal the first one bit for bit, whether
  // a block is coded anew or taken from the cache.
  EXPECT_EQ(Save(image, FTYPE::Bank), first) << "the same image saved again is not the same chunk";
}
