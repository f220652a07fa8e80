// One INSERT ... VALUES statement written by the driver's generator for all parameter sets of an
// execution: 10,000 and 100,000 sets of five columns (INTEGER, VARCHAR, DOUBLE, DATE, TIMESTAMP),
// each size in a process of its own, which reports the fastest of three runs, the text's size and
// the memory the generation added at its peak (the high-water mark of the resident set after the
// runs, less the resident set before them). Goal: the larger size at most 12 times the smaller's
// time and memory. Exits 1 when a goal is missed.
// Usage: InsertValuesBench [--sets N]   (--sets: one size only, this process)

#include "SQLizer/FenroSQLizerTestSupport.h"

#include "DSI/Core/IParameterSet.h"
#include "DSI/Core/IParameterSetIter.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <sqlext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <limits.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace SQLizerTest;

namespace
{
    /// The values of set i, made as the iterator reaches it.
    class GeneratedSets : public Talvo::DSI::IParameterSetIter, public Talvo::DSI::IParameterSet
    {
    public:
        explicit GeneratedSets(size_t in_count) : m_count(in_count)
        {
            m_values.resize(5);
        }

        bool Next() override
        {
            if (++m_current > m_count)
            {
                return false;
            }
            const talvo_int32 id = static_cast<talvo_int32>(m_current);
            const double amount = 0.25 * static_cast<double>(m_current);
            const Talvo::Support::TDWDate day(2020, 1 + m_current % 12, 1 + m_current % 28);
            const std::string at = "2021-03-04 05:06:" + std::to_string(10 + m_current % 50) + ".125";
            const Talvo::Support::TDWTimestamp stamp(at.c_str(), at.size(), true);
            m_values[0].reset(new FixtureParameter(SQL_INTEGER, Bytes(id)));
            m_values[1].reset(new FixtureParameter(SQL_VARCHAR, "name " + std::to_string(m_current)));
            m_values[2].reset(new FixtureParameter(SQL_DOUBLE, Bytes(amount)));
            m_values[3].reset(new FixtureParameter(SQL_TYPE_DATE, Bytes(day)));
            m_values[4].reset(new FixtureParameter(SQL_TYPE_TIMESTAMP, Bytes(stamp)));
            return true;
        }

        Talvo::DSI::IParameterSet* GetParameterSet() override { return this; }
        talvo_uint64 GetParameterSetIndex() override { return m_current; }
        talvo_uint64 GetParameterSetCount() override { return m_count; }
        bool IsEmpty() override { return 0 == m_count; }
        talvo_uint16 GetTotalNumParams() override { return 5; }

        void GetParamSources(std::vector<Talvo::DSI::IParameterSource*>& io_sources) override
        {
            io_sources.clear();
            for (const std::unique_ptr<FixtureParameter>& value : m_values)
            {
                io_sources.push_back(value.get());
            }
        }

    private:
        template <typename T>
        static std::string Bytes(const T& in_value)
        {
            return std::string(reinterpret_cast<const char*>(&in_value), sizeof(T));
        }

        size_t m_count;
        size_t m_current = 0;
        std::vector<std::unique_ptr<FixtureParameter>> m_values;
    };

    long ResidentKiB()
    {
        long pages = 0;
        long resident = 0;
        std::ifstream statm("/proc/self/statm");
        statm >> pages >> resident;
        return resident * (sysconf(_SC_PAGESIZE) / 1024);
    }

    struct Figures
    {
        size_t sets = 0;
        double milliseconds = 0;
        size_t bytes = 0;
        long peakKiB = 0;
    };

    /// One size in this process: "sets ms bytes KiB" on one line.
    int RunSize(size_t in_sets)
    {
        FenroWorld world;
        world.m_engine.m_fixtureTables.push_back(
            {{"main", "s", "ins5",
              {{"id", SQL_INTEGER}, {"name", SQL_VARCHAR}, {"amount", SQL_DOUBLE}, {"day", SQL_TYPE_DATE},
               {"at", SQL_TYPE_TIMESTAMP}}},
             {{}, {40}, {}, {}, {0, 6}}});
        const std::string refusal = world.PrepareFenro("INSERT INTO ins5 VALUES (?, ?, ?, ?, ?)");
        if (!refusal.empty())
        {
            std::fprintf(stderr, "the statement is not built: %s\n", refusal.c_str());
            return 2;
        }
        const long before = ResidentKiB();
        Figures figures;
        figures.sets = in_sets;
        figures.milliseconds = 1e300;
        for (int run = 0; run < 3; ++run)
        {
            GeneratedSets sets(in_sets);
            std::string text;
            const auto start = std::chrono::steady_clock::now();
            world.m_fenro->GenerateInsertValues(&sets, text, nullptr);
            const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
            figures.milliseconds = std::min(figures.milliseconds, elapsed.count());
            figures.bytes = text.size();
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        figures.peakKiB = std::max(0L, usage.ru_maxrss - before);
        std::printf("%zu %.1f %zu %ld\n", figures.sets, figures.milliseconds, figures.bytes, figures.peakKiB);
        return 0;
    }

    bool RunChild(const char* in_self, size_t in_sets, Figures& out_figures)
    {
        // Under AddressSanitizer freed blocks wait in its quarantine and would count as the peak.
        const char* options = std::getenv("ASAN_OPTIONS");
        const std::string command = "ASAN_OPTIONS='" + std::string(options ? options : "") +
                                    ":quarantine_size_mb=0' '" + in_self + "' --sets " + std::to_string(in_sets);
        FILE* child = popen(command.c_str(), "r");
        if (nullptr == child)
        {
            return false;
        }
        const int read = std::fscanf(child, "%zu %lf %zu %ld", &out_figures.sets, &out_figures.milliseconds,
                                     &out_figures.bytes, &out_figures.peakKiB);
        return (0 == pclose(child)) && (4 == read);
    }
}

int main(int argc, char** argv)
{
    if ((3 == argc) && (0 == std::strcmp("--sets", argv[1])))
    {
        return RunSize(std::strtoul(argv[2], nullptr, 10));
    }
    char self[PATH_MAX] = {0};
    if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
    {
        return 2;
    }
    Figures small;
    Figures large;
    if (!RunChild(self, 10000, small) || !RunChild(self, 100000, large))
    {
        std::fprintf(stderr, "a size did not run\n");
        return 2;
    }
    std::printf("%10s %12s %14s %14s\n", "sets", "time ms", "text bytes", "peak KiB");
    for (const Figures& f : {small, large})
    {
        std::printf("%10zu %12.1f %14zu %14ld\n", f.sets, f.milliseconds, f.bytes, f.peakKiB);
    }
    const double timeRatio = large.milliseconds / std::max(small.milliseconds, 0.001);
    const double memoryRatio = static_cast<double>(large.peakKiB) / static_cast<double>(std::max(small.peakKiB, 1L));
    const bool isMet = (timeRatio <= 12.0) && (memoryRatio <= 12.0);
    std::printf("100,000 against 10,000: time %.2fx, text %.2fx, memory %.2fx: %s (at most 12x)\n", timeRatio,
                static_cast<double>(large.bytes) / static_cast<double>(std::max<size_t>(small.bytes, 1)), memoryRatio,
                isMet ? "goal met" : "goal missed");
    return isMet ? 0 : 1;
}
