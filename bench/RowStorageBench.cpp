// Row storage: 5M rows of the fetch benchmark's six columns (INTEGER, BIGINT, DOUBLE,
// DECIMAL(18,4), VARCHAR(16), TIMESTAMP; one value in ten NULL) written to and read back from a
// temporary table under a 64 MiB memory limit with strategy 2, compression and swap-file
// encryption each off and on; Plisk encoding and decoding per column type; and the memory
// manager's reserve, allocate and release cycle on 1 and 8 threads. Not a test: nothing here
// gates CI. The decimal column keeps its zero value (the table stores it as bytes either way).

#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Memory/MemoryManager.h"
#include "DSI/Memory/TestMemoryContext.h"
#include "DSI/TemporaryTable/RowStoreTestSupport.h"
#include "DSI/TemporaryTable/TemporaryTable.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Tools/Plisk/Plisk.h"

#include <benchmark/benchmark.h>

#include <sql.h>
#include <sqlext.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Talvo;
using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    // Serves both as the unit for limits and counters and as the size handed to the table and to
    // the memory manager calls below.
    constexpr talvo_uint64 MIB = 1ULL << 20;

    double Seconds(std::chrono::steady_clock::time_point in_start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - in_start).count();
    }

    // The peak belongs to the whole process and never falls, so a case that runs later reports at
    // least the peak of the cases before it. Linux gives ru_maxrss in KiB, hence the division by
    // 1024.
    double PeakResidentMiB()
    {
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    }

    /// The six columns and one reusable value of each.
    class BenchRows : public TalvoTest::RowStoreColumns
    {
    public:
        BenchRows()
        {
            // The order here fixes the column indexes: Fill writes through m_values[0] to
            // m_values[5] with casts that match this list, so a type moved or added here must be
            // moved or added there too.
            for (talvo_int16 type : {SQL_INTEGER, SQL_BIGINT, SQL_DOUBLE, SQL_DECIMAL, SQL_VARCHAR, SQL_TYPE_TIMESTAMP})
            {
                AddColumn(type, 16);
            }
            for (talvo_uint16 c = 0; c < m_columns.GetColumnCount(); ++c)
            {
                // Made in column order from the column's own metadata, so m_values[c] can be
                // passed for column c both when writing and when reading.
                m_values.push_back(m_dataFactory.CreateNewSqlData(*m_columns.GetColumn(c)->GetMetadata()));
            }
        }

        /// Row i's values; every tenth cell of a column NULL.
        void Fill(talvo_uint64 in_row)
        {
            // Everything in a row derives from its number, so each case stores the same data. For
            // 5,000,000 rows the BIGINT stays near 5 * 10^12, well inside 64 bits.
            const talvo_int64 i = static_cast<talvo_int64>(in_row);
            *static_cast<talvo_int32*>(m_values[0]->GetBuffer()) = static_cast<talvo_int32>(i);
            *static_cast<talvo_int64*>(m_values[1]->GetBuffer()) = i * 1000003;
            *static_cast<double*>(m_values[2]->GetBuffer()) = static_cast<double>(i) * 0.25;
            // "row" and 13 zero-padded digits make 16 characters, plus the terminator: row 42
            // gives row0000000000042. Only the 16 characters are copied into the value, which must
            // have room for them.
            char text[17];
            std::snprintf(text, sizeof(text), "row%013lld", static_cast<long long>(i));
            m_values[4]->SetLength(16);
            std::memcpy(m_values[4]->GetBuffer(), text, 16);
            *static_cast<TDWTimestamp*>(m_values[5]->GetBuffer()) =
                TDWTimestamp(2024, 1 + static_cast<talvo_uint16>(i % 12), 1 + static_cast<talvo_uint16>(i % 28),
                             static_cast<talvo_uint16>(i % 24), static_cast<talvo_uint16>(i % 60), 0, 0);
            for (talvo_uint16 c = 0; c < m_values.size(); ++c)
            {
                // The column index shifts the pattern, so a row has at most one NULL: row 10 has
                // it in column 0, row 9 in column 1, row 5 in column 5, and rows ending in 1 to 4
                // have none. The flag is set either way, which clears a NULL left by the row
                // before.
                m_values[c]->SetNull(0 == (in_row + c) % 10);
            }
        }

        // Declared before the values, so it is destroyed after them.
        SqlDataFactory m_dataFactory;
        std::vector<AutoPtr<SqlData>> m_values;
    };

    // Each iteration builds a new manager and table, writes all rows, then reads them back. The
    // two rates come from the stopwatch readings taken inside the loop, not from the framework's
    // time, which also covers setting up and tearing down the table.
    void BM_TemporaryTable(benchmark::State& state)
    {
        const bool compressed = 0 != state.range(0);
        const bool encrypted = 0 != state.range(1);
        const talvo_uint64 rows = static_cast<talvo_uint64>(state.range(2));
        Platform::InitializePlatform(false, Platform::ODBC_DRIVER);
        // Swap files go to TMPDIR, or to /tmp when it is not set; the last argument of setenv
        // replaces a SWAPFILEPATH already in the environment.
        const char* folder = std::getenv("TMPDIR");
        ::setenv("SWAPFILEPATH", (nullptr == folder) ? "/tmp" : folder, 1);
        // A static flag shared by the process, so it is set before the table exists.
        DSIDriverSingleton::m_encryptSwapFile = encrypted;
        BenchRows bench;
        double writeSeconds = 0;
        double readSeconds = 0;
        talvo_uint64 swapped = 0;
        talvo_uint64 rawBytes = 0;
        for (auto _ : state)
        {
            MemoryManagerSettings settings;
            settings.m_strategy = 2;
            settings.m_maximumMemorySize = 64 * MIB;
            // Eighty percent of the limit in whole bytes: 67,108,864 * 8 / 10 = 53,687,091.
            // Multiplying first keeps the integer division from losing more than a fraction of a
            // byte.
            settings.m_lowMemoryThreshold = 64 * MIB * 8 / 10;
            // The manager, the context and the assistant's log are declared before the table that
            // uses them, so they are destroyed after it.
            MemoryManager memory(settings);
            TalvoTest::TestMemoryContext context;
            AutoPtr<TemporaryTableInfo> info(new TemporaryTableInfo(&bench.m_columns));
            std::vector<std::string> assistantLog;
            TemporaryTable table(context, std::move(info), TemporaryTable::GetMaxCachedLOBSize(), MIB, 4,
                                 new TalvoTest::RecordingSwapAssistant(memory.ChooseBlockCount(16), assistantLog),
                                 compressed, memory);
            auto start = std::chrono::steady_clock::now();
            for (talvo_uint64 r = 0; r < rows; ++r)
            {
                // Making the values is inside the timed span, so the write rate includes the cost
                // of Fill.
                bench.Fill(r);
                table.AppendRow();
                for (talvo_uint16 c = 0; c < bench.m_values.size(); ++c)
                {
                    table.WriteData(c, bench.m_values[c].Get(), 0);
                }
            }
            writeSeconds += Seconds(start);
            // Taken between the two passes, while the table still holds its rows; with several
            // iterations the last one's figure stays.
            swapped = SwapFile::GetUsedSwapDiskSize();

            start = std::chrono::steady_clock::now();
            talvo_uint64 seen = 0;
            while (table.Move(DSI_DIR_NEXT, 0))
            {
                for (talvo_uint16 c = 0; c < bench.m_values.size(); ++c)
                {
                    table.RetrieveData(c, bench.m_values[c].Get(), 0, -1);
                }
                ++seen;
            }
            readSeconds += Seconds(start);
            benchmark::DoNotOptimize(seen);
            rawBytes = rows * (8 + 8 + 8 + 8 + 8 + 8 + 8 + 24 + 8 + 16);
        }
        const double iterations = static_cast<double>(state.iterations());
        // The seconds add up over the iterations, so the rows must be multiplied by them too: two
        // passes of 5,000,000 rows in 10 seconds give 1,000,000 rows per second.
        state.counters["write_rows_per_s"] = static_cast<double>(rows) * iterations / writeSeconds;
        state.counters["read_rows_per_s"] = static_cast<double>(rows) * iterations / readSeconds;
        state.counters["swapped_MiB"] = static_cast<double>(swapped) / MIB;
        state.counters["peak_rss_MiB"] = PeakResidentMiB();
        // Left out, not shown as 0, when the run is uncompressed or nothing was swapped.
        if (compressed && (0 != swapped))
        {
            state.counters["swap_bytes_per_row"] = static_cast<double>(swapped) / static_cast<double>(rows);
        }
        benchmark::DoNotOptimize(rawBytes);
        // Reset so that benchmarks run later in this process do not inherit the setting.
        DSIDriverSingleton::m_encryptSwapFile = false;
        Platform::UninitializePlatform();
    }
    // The arguments are read by position as range(0) to range(2). One fixed iteration keeps the
    // framework from repeating 5,000,000 rows until its minimum time is reached.
    BENCHMARK(BM_TemporaryTable)
        ->ArgNames({"compress", "encrypt", "rows"})
        ->Args({0, 0, 5000000})
        ->Args({1, 0, 5000000})
        ->Args({0, 1, 5000000})
        ->Args({1, 1, 5000000})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);

    /// 65,536 values of one Plisk type into one block and back.
    void BM_Plisk(benchmark::State& state)
    {
        const COLTYPE type = static_cast<COLTYPE>(state.range(0));
        constexpr talvo_uint32 ROWS = 65536;
        // The fixed seed gives every type the same input on every run.
        std::mt19937_64 random(61);
        std::vector<talvo_uint64> numbers(ROWS);
        std::vector<std::string> texts(ROWS);
        for (talvo_uint32 r = 0; r < ROWS; ++r)
        {
            numbers[r] = random() % 100000;
            // At most 5,000 different texts among 65,536 rows, so a text recurs about 13 times on
            // average.
            texts[r] = "value-" + std::to_string(random() % 5000);
        }
        const talvo_uint32 width = plisk_type_width[type];
        std::vector<unsigned char> image;
        std::vector<val_s> cells(ROWS);
        talvo_uint64 bytes = 0;
        double encodeSeconds = 0;
        double decodeSeconds = 0;
        for (auto _ : state)
        {
            auto start = std::chrono::steady_clock::now();
            enplisk_s* encoder = enplisk_create(1, &type, 0);
            for (talvo_uint32 r = 0; r < ROWS; ++r)
            {
                if (PLISK_ETC == type)
                {
                    enplisk_putval(encoder, 0, texts[r].data(), static_cast<talvo_int32>(texts[r].size()));
                }
                else if (PLISK_DBL == type)
                {
                    // Dividing by 8 gives fractions that a double holds exactly: 12345 becomes
                    // 1543.125.
                    const double value = static_cast<double>(numbers[r]) / 8;
                    enplisk_putval(encoder, 0, &value, 8);
                }
                else
                {
                    enplisk_putval(encoder, 0, &numbers[r], static_cast<talvo_int32>(width));
                }
            }
            // The first resize makes room for the image, the second cuts it to the length that was
            // really written. The decoder and bytes_per_value both use that final size.
            image.resize(enplisk_size(encoder));
            image.resize(static_cast<size_t>(enplisk_save(encoder, image.data())));
            enplisk_destroy(encoder);
            encodeSeconds += Seconds(start);

            start = std::chrono::steady_clock::now();
            deplisk_s* decoder = deplisk_create(1, &type, 0);
            if ((0 != deplisk_load(decoder, image.data(), image.size())) || (ROWS != deplisk_rows(decoder)))
            {
                state.SkipWithError("decoding failed");
            }
            deplisk_map(decoder, cells.data());
            deplisk_destroy(decoder);
            decodeSeconds += Seconds(start);
            bytes = image.size();
        }
        const double values = static_cast<double>(ROWS) * static_cast<double>(state.iterations());
        state.counters["encode_values_per_s"] = values / encodeSeconds;
        state.counters["decode_values_per_s"] = values / decodeSeconds;
        state.counters["bytes_per_value"] = static_cast<double>(bytes) / ROWS;
        state.SetLabel(plisk_type_names[type]);
    }
    // The argument is the type itself and also indexes the width and name tables, so the range
    // must stay within PLISK_TYPE_COUNT.
    BENCHMARK(BM_Plisk)->DenseRange(0, PLISK_TYPE_COUNT - 1)->Unit(benchmark::kMicrosecond);

    /// Reserve two blocks, allocate them, release everything: cycles per second, all threads.
    void BM_MemoryManagerCycle(benchmark::State& state)
    {
        // One manager for every run and thread; made once, never destroyed.
        static MemoryManager* const s_memory = [] {
            MemoryManagerSettings settings;
            // With both limits at 1 GiB the cycle stays far from them: 8 threads holding two
            // blocks of 1 MiB each need 16 MiB. The static's initialization runs once, and other
            // threads arriving meanwhile wait for it.
            settings.m_maximumMemorySize = settings.m_lowMemoryThreshold = 1ULL << 30;
            return new MemoryManager(settings);
        }();
        // Each thread has its own context, while the manager is shared.
        TalvoTest::TestMemoryContext context;
        for (auto _ : state)
        {
            MemoryTokenGuard token(*s_memory);
            s_memory->ReserveBlocks(context, token.Get(), 2, MIB);
            benchmark::DoNotOptimize(s_memory->AllocateBlocks(context, token.Get(), 2, MIB, true));
            s_memory->ReleaseBlock(token.Get(), MIB);
        }
        // The manager outlives this thread's context, so its records for the context are cleaned
        // up before the context goes out of scope.
        s_memory->CleanupMemoryRecords(&context);
        state.SetItemsProcessed(state.iterations());
    }
    // Real time makes waiting on the shared manager count against the rate, which processor time
    // would hide.
    BENCHMARK(BM_MemoryManagerCycle)->Threads(1)->Threads(8)->UseRealTime();
}
