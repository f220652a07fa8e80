// Packed rows, the file map and row lists: rows round trip through the row format at both offset
// widths, views close and are found again, the open view of a longer list is refused, and a file
// that cannot grow gives an error, never a store into an unbacked page.

#include "Tools/TalvoFileMap.h"
#include "Tools/TalvoRowForm.h"
#include "Tools/TalvoRowList.h"

#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace Talvo;

namespace
{
    constexpr talvo_uint64 VIEW = 1 << 16;

    std::string Text(const val_s& in_value)
    {
        return (in_value.len < 0) ? "N" : std::string(static_cast<const char*>(in_value.ptr), static_cast<size_t>(in_value.len));
    }

    TEST(RowFormTest, RowsRoundTripAtBothOffsetWidths)
    {
        const talvo_uint32 alignments[] = {1, 8, 4, 1};
        rowform_s* form = rowform_create(4, alignments);
        ASSERT_NE(nullptr, form);
        EXPECT_EQ(4u, rowform_cols(form));
        for (size_t length : {0, 5, 200, 300, 70000})
        {
            SCOPED_TRACE(length);
            const std::string text(length, 'q');
            const talvo_int64 number = -7;
            const val_s values[] = {{"ab", 2}, {&number, 8}, {nullptr, -1}, {text.data(), static_cast<talvo_int64>(length)}};
            const talvo_uint64 size = rowform_size(form, values);
            std::vector<talvo_uint64> row((size + 7) / 8);
            rowform_put(form, values, row.data());
            val_s mapped[4];
            rowform_map(form, mapped, row.data());
            EXPECT_EQ("ab", Text(mapped[0]));
            ASSERT_EQ(8, mapped[1].len);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(mapped[1].ptr) % 8);
            EXPECT_EQ(0, std::memcmp(&number, mapped[1].ptr, 8));
            EXPECT_EQ("N", Text(mapped[2]));
            EXPECT_EQ(text, Text(mapped[3]));
            // 1-byte end offsets below 256 bytes, 4-byte ones from there.
            EXPECT_EQ((size < 256) ? 0 : 1, reinterpret_cast<const unsigned char*>(row.data())[0]);
            EXPECT_EQ(size, rowform_leng(form, row.data()));
            // A NULL last column ends the row where the one before it ends.
            const val_s lastNull[] = {values[0], values[1], values[3], {nullptr, -1}};
            std::vector<talvo_uint64> shorter((rowform_size(form, lastNull) + 7) / 8);
            rowform_put(form, lastNull, shorter.data());
            EXPECT_EQ(rowform_size(form, lastNull), rowform_leng(form, shorter.data()));
        }
        rowform_destroy(form);

        const talvo_uint32 bad[] = {1, 3};
        errno = 0;
        EXPECT_EQ(nullptr, rowform_create(2, bad));
        EXPECT_EQ(EINVAL, errno);
        EXPECT_EQ(nullptr, rowform_create(0, alignments));
    }

    class RowListTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_descriptor = ::open(m_folder.File("rows").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_LE(0, m_descriptor);
            m_map = filemap_create_with_file(m_descriptor, VIEW);
            ASSERT_NE(nullptr, m_map);
        }

        void TearDown() override
        {
            rowlist_destroy(m_list);
            filemap_destroy(m_map);
            ::close(m_descriptor);
        }

        // Appends a row holding the text of in_number, padded to in_size bytes.
        void Append(talvo_uint64 in_number, talvo_uint64 in_size = 100)
        {
            void* row = rowlist_alloc(m_list, in_size);
            ASSERT_NE(nullptr, row);
            std::memset(row, 0, in_size);
            const std::string text = std::to_string(in_number);
            std::memcpy(row, text.data(), text.size());
        }

        std::string RowText(talvo_uint64 in_row) { return static_cast<const char*>(rowlist_val(m_list, in_row)); }

        TalvoTest::TempDirectory m_folder;
        int m_descriptor = -1;
        filemap_s* m_map = nullptr;
        rowlist_s* m_list = nullptr;
    };

    TEST_F(RowListTest, ViewsCloseAndAreFoundAgain)
    {
        errno = 0;
        EXPECT_EQ(nullptr, rowlist_create(m_map, 0));
        EXPECT_EQ(EINVAL, errno);
        m_list = rowlist_create(m_map, 1000);
        ASSERT_NE(nullptr, m_list);
        talvo_int64 last = 0;
        EXPECT_EQ(-1, rowlist_move_to_row(m_list, 0, &last));

        // A list of one open view finds its rows.
        for (talvo_uint64 i = 0; i < 5; ++i)
        {
            Append(i);
        }
        // Rows 8-aligned, and 4 bytes of offset each.
        EXPECT_EQ(4 * 104u + 100 + 5 * 4, rowlist_last_view_size(m_list));
        EXPECT_EQ(0, rowlist_move_to_row(m_list, 3, &last));
        EXPECT_EQ(4, last);
        EXPECT_EQ("3", RowText(3));

        ASSERT_EQ(0, rowlist_flush(m_list));
        for (talvo_uint64 i = 5; i < 12; ++i)
        {
            Append(i);
        }
        // Rows of the open view behind a closed one are not found until it closes.
        EXPECT_EQ(ROWLIST_ROW_IN_OPEN_VIEW, rowlist_move_to_row(m_list, 7, &last));
        EXPECT_EQ(-1, rowlist_move_to_row(m_list, 12, &last));
        ASSERT_EQ(0, rowlist_flush(m_list));
        ASSERT_EQ(0, rowlist_flush(m_list));
        EXPECT_EQ(4u, rowlist_count(m_list));
        EXPECT_EQ(2u, rowlist_nonempty_count(m_list));
        EXPECT_EQ(12u, rowlist_rowcount(m_list));

        EXPECT_EQ(5, rowlist_move_to_row(m_list, 11, &last));
        EXPECT_EQ(11, last);
        EXPECT_EQ("11", RowText(6));
        EXPECT_EQ(0, rowlist_move_to_row(m_list, 4, &last));
        EXPECT_EQ("4", RowText(4));
        ASSERT_EQ(0, rowlist_view(m_list, 2));
        EXPECT_EQ(0u, rowlist_rows(m_list));
        EXPECT_EQ(EINVAL, rowlist_view(m_list, 4));

        // Views longer than 64 KiB grow their mapping as rows come.
        ASSERT_EQ(0, rowlist_clear(m_list));
        EXPECT_EQ(0u, rowlist_rowcount(m_list));
        rowlist_set_view_size(m_list, 1 << 20);
        for (talvo_uint64 i = 0; i < 3000; ++i)
        {
            Append(i, 200);
        }
        ASSERT_EQ(0, rowlist_flush(m_list));
        EXPECT_EQ(0, rowlist_move_to_row(m_list, 2999, &last));
        EXPECT_EQ("2999", RowText(2999));
        EXPECT_EQ("0", RowText(0));
    }

    int RefuseAbove(void* in_context, talvo_uint64 in_newSize)
    {
        return (in_newSize > *static_cast<talvo_uint64*>(in_context)) ? ENOSPC : 0;
    }

    // In a child: the file may not pass 3 views (as on a full disk); 0 when the allocation then
    // fails with EFBIG, 2 for another error. A store into an unbacked page would end it by SIGBUS.
    int FillPastTheDisk(rowlist_s* io_list)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small;
        small.rlim_cur = small.rlim_max = 3 * VIEW;
        ::setrlimit(RLIMIT_FSIZE, &small);
        for (talvo_uint64 i = 0; i < 1000; ++i)
        {
            void* row = rowlist_alloc(io_list, 1000);
            if (nullptr == row)
            {
                return (EFBIG == errno) ? 0 : 2;
            }
            std::memset(row, 1, 1000);
        }
        return 1;
    }

    TEST_F(RowListTest, AFileThatCannotGrowGivesAnError)
    {
        // The growth hook (a swap limit) refuses the second view.
        talvo_uint64 limit = VIEW;
        filemap_set_grow(m_map, &RefuseAbove, &limit);
        m_list = rowlist_create(m_map, 1 << 20);
        ASSERT_NE(nullptr, m_list);
        talvo_uint64 rows = 0;
        while (nullptr != rowlist_alloc(m_list, 1000))
        {
            ++rows;
        }
        EXPECT_EQ(ENOSPC, errno);
        EXPECT_EQ(65u, rows);
        EXPECT_EQ(static_cast<off_t>(VIEW), ::lseek(m_descriptor, 0, SEEK_END));

        // A disk that fills up: the allocation fails before any page is stored into.
        limit = ~0ULL;
        EXPECT_EXIT(std::_Exit(FillPastTheDisk(m_list)),
            ::testing::ExitedWithCode(0), "");
    }
}
