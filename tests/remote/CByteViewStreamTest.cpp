// A stream over bytes kept by the caller reads, measures and seeks as a
// string stream over the same bytes does, so the readers of data files
// take it for one.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "remote/CByteViewStream.h"
#include "remote/Persist.h"
#include "tests/remote/PersistTestSupport.h"

namespace {

using Oskend::CByteViewStream;

TEST(CByteViewStream, ReadsMeasuresAndSeeksAsAStringStream) {
  const std::string bytes = "0123456789";
  CByteViewStream view(bytes.data(), bytes.size());
  char two[2];
  ASSERT_TRUE(view.read(two, 2));
  EXPECT_EQ(std::string(two, 2), "01");
  EXPECT_EQ(view.tellg(), 2);
  view.seekg(0, std::ios::end);
  EXPECT_EQ(view.tellg(), 10);
  view.seekg(-3, std::ios::cur);
  EXPECT_EQ(view.get(), '7');
  view.seekg(4);
  EXPECT_EQ(view.get(), '4');
  // Outside the bytes a seek fails and the position stays.
  view.seekg(11);
  EXPECT_TRUE(view.fail());
  view.clear();
  EXPECT_EQ(view.tellg(), 5);
  view.seekg(0, std::ios::end);
  EXPECT_EQ(view.get(), std::char_traits<char>::eof());
  EXPECT_TRUE(view.eof());
}

TEST(CByteViewStream, ReadersOfDataFilesTakeIt) {
  vesk::test::TestImage source(4);
  const std::string chunk = vesk::test::Save(source, Oskend::FTYPE::VSTBank);
  ASSERT_FALSE(chunk.empty());
  Oskend::FTYPE type = Oskend::FTYPE::None;
  CByteViewStream found(chunk.data(), chunk.size());
  ASSERT_TRUE(Oskend::PersistFindStreamType(found, &type, nullptr));
  EXPECT_EQ(type, Oskend::FTYPE::Bank);

  vesk::test::TestImage fromView(9), fromString(9);
  Oskend::PERSISTPARAMS params;
  params.image = fromView.view();
  params.filter = vesk::test::FullFilter();
  CDirtyFlagSet dirty;
  CByteViewStream in(chunk.data(), chunk.size());
  ASSERT_TRUE(Oskend::PersistLoadStream(in, 0, &params, dirty));
  CDirtyFlagSet dirtyToo;
  ASSERT_TRUE(vesk::test::Load(fromString, chunk, dirtyToo));
  EXPECT_TRUE(fromView.bytes() == fromString.bytes());
  // A view of the chunk cut short is refused as the string stream's is.
  CByteViewStream cut(chunk.data(), chunk.size() - 1);
  EXPECT_THROW(Oskend::PersistLoadStream(cut, 0, &params, dirty), Oskend::fileioerror);
}

}  // namespace
