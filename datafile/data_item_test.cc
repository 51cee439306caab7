// The data file's bytes and items: blocks, the end mark, the item rules.
#include "datafile/data_item.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/file_name.h"
#include "datafile/file_system_host.h"
#include "datafile/handle_position_host.h"
#include "errors/program_end/run_end.h"
#include "tests/unit_kit/temp_tree.h"

namespace korvat {
namespace {

constexpr FailurePoint kHere = AtOffset(0x0400);

// A data file record over a file holding `bytes` in a temporary folder,
// opened as the data file is, through the host's own calls, and read as a
// disk file or, with `character_device`, one byte per read as a character
// device is.
class DataItemTest : public unit_kit::TempTreeTest {
 protected:
  void Open(std::string_view bytes, bool character_device = false) {
    Close();
    WriteFile("item.dat", bytes);
    file_ = DataFile();
    file_.handle = OpenHostFile(QualifyFileName("item.dat", kHere), kHere);
    file_.characterDevice = character_device;
    if (character_device) file_.bufferSize = 1;
  }

  void Close() {
    if (file_.handle >= 0) {
      EXPECT_EQ(CloseHostFile(file_.handle), 0);
    }
    file_.handle = -1;
  }

  void TearDown() override {
    Close();
    TempTreeTest::TearDown();
  }

  // How far into the file the system reads have gone.
  int64_t BytesRead() const { return HandlePosition(file_.handle); }

  // Appends `bytes` to the open file, as another writer would.
  void Append(std::string_view bytes) {
    std::ofstream file(Path("item.dat"), std::ios::binary | std::ios::app);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    ASSERT_TRUE(file);
  }

  DataFile file_;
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
  Append("9");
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
    EXPECT_EQ(BytesRead(), std::min<int64_t>(static_cast<int64_t>(size), 32768))
        << size;
  }

  // Dropped NULs and the separators are no part of the item.
  Open(std::string(40000, '\0') + std::string(kMaxItemLength, '7') + ",");
  EXPECT_EQ(ScanDataItem(file_, kHere).size(), kMaxItemLength);
}

// One step of reading items: the item, or the error that ended the
// reading, and where the file stands after it.
struct ItemStep {
  std::string item;
  std::optional<uint8_t> error;
  uint16_t position;
  uint16_t count;
  bool more_data;
  int64_t bytes_read;

  bool operator==(const ItemStep&) const = default;
};

void PrintTo(const ItemStep& step, std::ostream* out) {
  *out << ::testing::PrintToString(step.item) << " error "
       << (step.error ? static_cast<int>(*step.error) : -1) << " at "
       << step.position << "/" << step.count << (step.more_data ? "" : " end")
       << " read " << step.bytes_read;
}

// TakeItemInBlock against ScanDataItem's byte rules alone, over random
// files of the bytes that matter to items and long enough to cross blocks:
// the same items, errors and positions step by step, and a refusal leaves
// the file as it was.
TEST_F(DataItemTest, TakingAnItemInTheBlockFollowsTheByteRules) {
  static constexpr char kBytes[] = "0123456789.-E+  \t,,\r\r\nx";
  std::mt19937 random(20261221);
  int taken = 0;
  int refused = 0;
  for (int round = 0; round < 1000; ++round) {
    std::string bytes(random() % 1500, '\0');
    for (char& byte : bytes) {
      // Now and then a NUL or the end mark, which the alphabet lacks.
      switch (random() % 512) {
        case 0:
        case 1:
        case 2:
          byte = '\0';
          break;
        case 3:
          byte = static_cast<char>(kEndMark);
          break;
        default:
          byte = kBytes[random() % (sizeof kBytes - 1)];
      }
    }
    auto read_all = [&](bool in_block) {
      Open(bytes);
      std::vector<ItemStep> steps;
      for (bool more = true; more;) {
        ItemStep step;
        std::string_view view;
        const DataFile before = file_;
        if (in_block && TakeItemInBlock(file_, view)) {
          step.item = view;
          ++taken;
        } else {
          if (in_block) {
            ++refused;
            EXPECT_EQ(file_.bufferPosition, before.bufferPosition);
            EXPECT_EQ(file_.moreData, before.moreData);
          }
          step.error =
              CatchRaisedError([&] { step.item = ScanDataItem(file_, kHere); });
          more = !step.error;
        }
        step.position = file_.bufferPosition;
        step.count = file_.bufferCount;
        step.more_data = file_.moreData;
        step.bytes_read = BytesRead();
        steps.push_back(step);
      }
      return steps;
    };
    const std::vector<ItemStep> rules = read_all(false);
    ASSERT_EQ(read_all(true), rules) << ::testing::PrintToString(bytes);
  }
  // Both ways were taken often.
  EXPECT_GT(taken, 20000);
  EXPECT_GT(refused, 20000);
}

}  // namespace
}  // namespace korvat
