#include "datafile/data_item.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "errors/run_end.h"
#include "tests/support/temporary_directory.h"

namespace korvat {
namespace {

constexpr FailurePoint kHere = AtOffset(0x0400);

// A data file record over a file holding `bytes` in a temporary folder,
// read as a disk file or, with `character_device`, one byte per read as a
// character device is.
class DataItemTest : public ::testing::Test {
 protected:
  void Open(std::string_view bytes, bool character_device = false) {
    Close();
    folder_.WriteFile("item.dat", bytes);
    file_ = DataFile();
    file_.handle = open((folder_ / "item.dat").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(file_.handle, 0);
    file_.characterDevice = character_device;
    if (character_device) file_.bufferSize = 1;
  }

  void Close() {
    if (file_.handle >= 0) close(file_.handle);
    file_.handle = -1;
  }

  void TearDown() override { Close(); }

  // How far into the file the system reads have gone.
  off_t BytesRead() const { return lseek(file_.handle, 0, SEEK_CUR); }

  DataFile file_;

 private:
  test_support::TemporaryDirectory folder_;
};

// How bytes split into items stands in data_file_test.cc, in one table with
// the pairs they give.

TEST_F(DataItemTest, ADiskFileIsReadInBlocksOf512Bytes) {
  std::string second(700, '9');
  Open("1," + second + "," + std::string(1000, '3'));
  EXPECT_EQ(ScanDataItem(file_, kHere), "1");
  EXPECT_EQ(BytesRead(), 512);
  EXPECT_EQ(file_.bufferCount, 512);
  EXPECT_EQ(file_.bufferPosition, 2);
  EXPECT_EQ(ScanDataItem(file_, kHere), second);
  EXPECT_EQ(BytesRead(), 1024);
  EXPECT_EQ(file_.bufferPosition, 2 + 700 + 1 - 512);
}

TEST_F(DataItemTest, TheEndMarkStaysUnreadAndTheEndIsForGood) {
  Open(
      "7\x1a"
      "8");
  EXPECT_EQ(ReadDataByte(file_, kHere), '7');
  EXPECT_EQ(ReadDataByte(file_, kHere), kDataEnd);
  EXPECT_FALSE(file_.moreData);
  EXPECT_EQ(file_.bufferPosition, 1);
  EXPECT_EQ(file_.buffer[file_.bufferPosition], kEndMark);
  EXPECT_EQ(ReadDataByte(file_, kHere), kDataEnd);

  // Bytes that arrive after the end are never delivered.
  Open("");
  EXPECT_EQ(ReadDataByte(file_, kHere), kDataEnd);
  ASSERT_EQ(pwrite(file_.handle, "9", 1, 0), 1);
  EXPECT_EQ(ReadDataByte(file_, kHere), kDataEnd);
  EXPECT_EQ(BytesRead(), 0);
}

TEST_F(DataItemTest, UnreadPutsBackTheByteJustRead) {
  Open("ab");
  EXPECT_EQ(ReadDataByte(file_, kHere), 'a');
  UnreadDataByte(file_);
  EXPECT_EQ(ReadDataByte(file_, kHere), 'a');
  EXPECT_EQ(ReadDataByte(file_, kHere), 'b');
  UnreadDataByte(file_);
  EXPECT_EQ(ReadDataByte(file_, kHere), 'b');
  EXPECT_EQ(ReadDataByte(file_, kHere), kDataEnd);
}

TEST_F(DataItemTest, OnACharacterDeviceByte26IsOrdinary) {
  Open("1\x1a 2 3", /*character_device=*/true);
  EXPECT_EQ(ScanDataItem(file_, kHere), "1\x1a");
  EXPECT_EQ(ScanDataItem(file_, kHere), "2");
  EXPECT_EQ(ScanDataItem(file_, kHere), "3");
  EXPECT_EQ(file_.bufferCount, 1);
  EXPECT_EQ(CatchRaisedError([&] { ScanDataItem(file_, kHere); }),
            std::optional<uint8_t>(62));
}

TEST_F(DataItemTest, AnItemHoldsAtMost32766Bytes) {
  std::string longest(kMaxItemLength, 'x');
  Open(longest + " 1");
  EXPECT_EQ(ScanDataItem(file_, kHere), longest);
  EXPECT_EQ(ScanDataItem(file_, kHere), "1");

  // One byte more: error 5 as soon as it is met, whatever follows; the
  // reads stop at the block that holds it.
  for (size_t size : {kMaxItemLength + 1, size_t{1} << 20}) {
    Open(std::string(size, 'x'));
    std::optional<uint8_t> error =
        CatchRaisedError([&] { ScanDataItem(file_, kHere); });
    EXPECT_EQ(error, std::optional<uint8_t>(5)) << size;
    EXPECT_EQ(BytesRead(), std::min<off_t>(static_cast<off_t>(size), 32768))
        << size;
  }

  // Dropped NULs and the separators are no part of the item.
  Open(std::string(40000, '\0') + std::string(kMaxItemLength, '7') + ",");
  EXPECT_EQ(ScanDataItem(file_, kHere).size(), kMaxItemLength);
}

}  // namespace
}  // namespace korvat
