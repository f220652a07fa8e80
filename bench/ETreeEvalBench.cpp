// Nanoseconds per row of the execution tree's value nodes, built by the engine's factories over
// an operand that hands out one of 1M prepared values per row (the operand alone is timed too):
// INTEGER, DOUBLE and DECIMAL(18,4) addition; INTEGER, DOUBLE and VARCHAR(16) less-than; the
// hashed SUM, COUNT and MIN updates; COUNT(DISTINCT) over 1M values (the updates and the one read
// that folds them), its answer checked against the distinct values it was fed.

#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "SQLEngine/LogicTest/LogicEngineSession.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/Boolean/ETComparisonFactory.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Value/ETAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETAggregateFn.h"
#include "SQLEngine/ETree/Value/ETArithmeticExprFactory.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnFactory.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ETreeEvalBenchScope
{
    using namespace Talvo;
    using namespace Talvo::SQLEngine;
    using Support::AutoPtr;
    using Support::SharedPtr;

    // Rows per benchmark iteration, the length of each operand's value vector and the modulus of
    // Scatter. The three have to stay equal: the timing loops index the vectors with every row
    // below ROWS and RetrieveData checks no bounds.
    constexpr size_t ROWS = 1000000;

    /// The value of the current row, from values prepared before the timing; T is the value's
    /// type, or std::string for character bytes.
    template <typename T>
    class RowOperand : public ETValueExpr
    {
    public:
        explicit RowOperand(std::vector<T> in_values) : m_values(std::move(in_values)) {}

        // The operand is a leaf that needs no opening, so Open and Close do nothing and IsOpen is
        // true throughout. It reports itself as a literal although its value changes with m_row,
        // so a node built over it must read it again for each row.
        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        ETNodeType GetNodeType() const override { return ET_NT_LITERAL; }
        size_t GetChildCount() const override { return 0; }
        ETNode* GetChild(size_t) override { throw std::logic_error("no children"); }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("RowOperand"); }
        void Open() override {}
        void Close() override {}
        bool IsOpen() override { return true; }

        bool RetrieveData(Support::DataRequest& io_request) override
        {
            Support::SqlData* data = io_request.GetSqlData();
            data->SetNull(false);
            const T& value = m_values[m_row];
            // The choice is made at compile time because neither branch suits the other's types:
            // an integer has no size() to copy by, and assigning a std::string would put a string
            // object, not its characters, into the buffer.
            if constexpr (std::is_same<T, std::string>::value)
            {
                // The length is set before the buffer is asked for, so the pointer is not taken
                // ahead of whatever SetLength does to the data. No terminating zero is copied; the
                // length alone marks the end.
                data->SetLength(static_cast<talvo_uint32>(value.size()));
                std::memcpy(data->GetBuffer(), value.data(), value.size());
            }
            else
            {
                *static_cast<T*>(data->GetBuffer()) = value;
            }
            return false;
        }

        // Public because the nodes never advance their operand: the timing loop sets the row, then
        // calls the node. Must stay below the size of m_values.
        size_t m_row = 0;

    private:
        std::vector<T> m_values;
    };

    // Spreads the row numbers over 0 to 999,999 without repeats: the multiplier shares no factor
    // with 1,000,000, so each value comes up exactly once. Rows 0, 1 and 2 give 0, 435761 and
    // 871522. The product stays below 2.7e15 for rows under ROWS, so 64 bits hold it.
    talvo_int64 Scatter(size_t in_row)
    {
        return static_cast<talvo_int64>((static_cast<unsigned long long>(in_row) * 2654435761u) % ROWS);
    }

    // Callers name T explicitly, since it cannot be deduced from a lambda passed as a
    // std::function.
    template <typename T>
    std::vector<T> Values(const std::function<T(size_t)>& in_value)
    {
        std::vector<T> values;
        values.reserve(ROWS);
        for (size_t row = 0; row < ROWS; ++row)
        {
            values.push_back(in_value(row));
        }
        return values;
    }

    std::vector<talvo_int32> Integers() { return Values<talvo_int32>([](size_t r) { return static_cast<talvo_int32>(Scatter(r)); }); }
    // Dividing by 8 leaves a fraction that binary floating point holds exactly: row 1 gives 435761
    // / 8 = 54470.125.
    std::vector<double> Doubles() { return Values<double>([](size_t r) { return static_cast<double>(Scatter(r)) / 8; }); }
    std::vector<Support::TDWExactNumericType> Decimals()
    {
        // Up to 14 digits and 4 of scale, both signs.
        return Values<Support::TDWExactNumericType>([](size_t r) {
            // The unscaled number is at most 999999 * 99991 = 99,990,900,009, well inside 18
            // digits. Every third row, from row 0 on, is negative. As ROWS - 1 is a multiple of 3,
            // the two rows that TimeRows pairs are both multiples of 3 or both not, so the addends
            // always agree in sign.
            return Support::TDWExactNumericType(static_cast<unsigned long long>(Scatter(r)) * 99991, 4, (0 == r % 3) ? -1 : 1);
        });
    }
    std::vector<std::string> Texts()
    {
        return Values<std::string>([](size_t r) {
            char text[17];
            // The product wraps modulo 2^64, which is defined for unsigned numbers, and the odd
            // multiplier keeps different inputs different. The zero padding makes every text
            // exactly 16 characters, with the 17th byte for the terminator; row 0 gives sixteen
            // zeros.
            std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(Scatter(r)) * 0x9E3779B97F4A7C15ull);
            return std::string(text, 16);
        });
    }

    /// The process's engine set-up and a statement's executor context, for the nodes that need one.
    struct World
    {
        // The comma operator runs the process set-up first and then yields the engine's context,
        // so the set-up is done before the executor context is built. Members initialize in
        // declaration order: m_engine takes the address of m_statement, and this initializer uses
        // m_engine, so the order below matters.
        World() : m_executorContext((LogicTest::SetUpEngineProcess(TALVO_SOURCE_DIR), m_engine.GetContext()),
                                    reinterpret_cast<DSIExtQueryExecutor*>(&m_executorStandIn))
        {
        }

        TalvoTest::EngineTestStatement m_statement;
        TalvoTest::MemoryEngine m_engine{&m_statement};
        // Lends its address as a non-null executor pointer. No executor object is behind it, so a
        // node that calls its executor cannot be run with this context.
        int m_executorStandIn = 0;
        DSIExtExecutorContext m_executorContext;
        DSIExtFunctorFactory m_functors;
    };

    // Built on the first call and shared by all benchmarks, so the engine's process set-up happens
    // once.
    World& TheWorld()
    {
        static World world;
        return world;
    }

    AutoPtr<Support::SqlTypeMetadata> Type(talvo_int16 in_sqlType, bool in_isUnsigned = false)
    {
        // Called for its side effect: the engine has to be set up before the metadata factory's
        // singleton is used. Benchmarks ask for their types before the timed loop, so the set-up
        // stays out of the figures.
        TheWorld();
        return AutoPtr<Support::SqlTypeMetadata>(
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType, in_isUnsigned));
    }

    AutoPtr<Support::SqlTypeMetadata> Decimal(talvo_int16 in_precision, talvo_int16 in_scale)
    {
        AutoPtr<Support::SqlTypeMetadata> type = Type(SQL_DECIMAL);
        type->SetPrecision(in_precision);
        type->SetScale(in_scale);
        return type;
    }

    AutoPtr<DSI::IColumn> Column(const Support::SqlTypeMetadata& in_type)
    {
        // The column gets a clone, so the caller keeps its own metadata and may release it
        // independently.
        return AutoPtr<DSI::IColumn>(
            new DSI::DSIResultSetColumn(in_type.Clone(), AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata())));
    }

    /// Rows per second, and the wall nanoseconds per row of in_elapsed over the iterations.
    void ReportPerRow(benchmark::State& io_state, std::chrono::steady_clock::duration in_elapsed)
    {
        // Every iteration covers ROWS rows: 20 iterations taking 60 ms in all are 20 million rows,
        // or 3 ns per row. The items-per-second rate comes from the library's own timer, while
        // this counter uses the caller's elapsed time.
        const double rows = static_cast<double>(io_state.iterations()) * ROWS;
        io_state.SetItemsProcessed(static_cast<int64_t>(rows));
        io_state.counters["ns_per_row"] = std::chrono::duration<double, std::nano>(in_elapsed).count() / rows;
    }

    /// Times in_perRow over every row, moving both operands (right may be null) to the row first.
    template <typename T>
    void TimeRows(benchmark::State& io_state, RowOperand<T>& io_left, RowOperand<T>* io_right,
                  const std::function<void()>& in_perRow)
    {
        // The indirect call through in_perRow and the moving of the operands are part of every
        // figure. The operand-alone benchmarks carry the same loop cost, which makes them the
        // baseline to compare the nodes with.
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : io_state)
        {
            for (size_t row = 0; row < ROWS; ++row)
            {
                io_left.m_row = row;
                if (nullptr != io_right)
                {
                    // The right operand reads its values from the other end.
                    io_right->m_row = ROWS - 1 - row;
                }
                in_perRow();
            }
        }
        ReportPerRow(io_state, std::chrono::steady_clock::now() - start);
    }

    template <typename T>
    void OperandAlone(benchmark::State& io_state, std::vector<T> in_values, const Support::SqlTypeMetadata& in_type)
    {
        RowOperand<T> operand(std::move(in_values));
        Support::DataRequest request(in_type, true);
        // DoNotOptimize keeps the compiler from dropping a call whose result nobody reads.
        TimeRows<T>(io_state, operand, nullptr, [&] { benchmark::DoNotOptimize(operand.RetrieveData(request)); });
    }

    template <typename T>
    void Addition(benchmark::State& io_state, std::vector<T> in_values, const Support::SqlTypeMetadata& in_operand,
                  const Support::SqlTypeMetadata& in_result)
    {
        // The left operand copies the values and the right one then takes the vector itself; the
        // copy has to come first, as the move empties in_values.
        SharedPtr<RowOperand<T>> left(new RowOperand<T>(in_values));
        SharedPtr<RowOperand<T>> right(new RowOperand<T>(std::move(in_values)));
        // The node gets its own SharedPtr made from the raw pointer, which works only because the
        // reference count is kept with the object. left and right stay alive here so that TimeRows
        // can move the rows the node reads.
        SharedPtr<ETValueExpr> node(ETArithmeticExprFactory::MakeNewBinaryExpr(
            SE_ARITH_ADDITION, in_result, in_operand, SharedPtr<ETValueExpr>(left.Get()), in_operand,
            SharedPtr<ETValueExpr>(right.Get()), TheWorld().m_functors));
        node->Open();
        Support::DataRequest request(in_result, true);
        TimeRows<T>(io_state, *left, right.Get(), [&] {
            // One request serves all rows, so its null flag is cleared before each retrieval and
            // no earlier row's state carries over.
            request.GetSqlData()->SetNull(false);
            benchmark::DoNotOptimize(node->RetrieveData(request));
        });
        node->Close();
    }

    template <typename T>
    void LessThan(benchmark::State& io_state, std::vector<T> in_values, const Support::SqlTypeMetadata& in_type)
    {
        SharedPtr<RowOperand<T>> left(new RowOperand<T>(in_values));
        SharedPtr<RowOperand<T>> right(new RowOperand<T>(std::move(in_values)));
        DSI::DSIColumnMetadata column;
        AutoPtr<ETBooleanExpr> node = ETComparisonFactory::MakeNewComparison(
            SE_COMP_LT, in_type, column, SharedPtr<ETValueExpr>(left.Get()), SharedPtr<ETValueExpr>(right.Get()),
            TheWorld().m_functors, false);
        node->Open();
        size_t trues = 0;
        // Opposite rows give both outcomes: row 0 compares 0 with 564239 and is true, row 1
        // compares 435761 with 128478 and is false. The count is handed to DoNotOptimize after the
        // loop so that the evaluations have a use.
        TimeRows<T>(io_state, *left, right.Get(), [&] { trues += (ET_TRUE == node->Evaluate()) ? 1 : 0; });
        benchmark::DoNotOptimize(trues);
        node->Close();
    }

    template <typename T>
    void Aggregate(benchmark::State& io_state, SEAggrFunctionID in_function, std::vector<T> in_values,
                   const Support::SqlTypeMetadata& in_argument, const Support::SqlTypeMetadata& in_result)
    {
        SharedPtr<RowOperand<T>> operand(new RowOperand<T>(std::move(in_values)));
        AutoPtr<DSI::IColumn> column = Column(in_result);
        SharedPtr<ETHashAggrFnWrapper> wrapper(ETHashAggrFnFactory::MakeNewHashAggrFnWrapper(
            in_function, SE_SQ_ALL, in_argument, *column, SharedPtr<ETValueExpr>(operand.Get())));
        wrapper->Open();
        // The wrapper is opened once and not reset between iterations, so its aggregate keeps
        // accumulating over the whole run. Only updates are timed; the result is not read.
        TimeRows<T>(io_state, *operand, nullptr, [&] { wrapper->Update(); });
        wrapper->Close();
    }

    // The temporary type metadata lives until the end of the full expression, so the reference
    // passed on is valid for the whole call. The values are also built here, as an argument,
    // before any timing starts.
    void BM_Operand_Integer(benchmark::State& s) { OperandAlone(s, Integers(), *Type(SQL_INTEGER)); }
    void BM_Operand_Double(benchmark::State& s) { OperandAlone(s, Doubles(), *Type(SQL_DOUBLE)); }
    void BM_Operand_Decimal(benchmark::State& s) { OperandAlone(s, Decimals(), *Decimal(18, 4)); }
    void BM_Operand_Varchar(benchmark::State& s) { OperandAlone(s, Texts(), *Type(SQL_VARCHAR)); }

    void BM_Add_Integer(benchmark::State& s) { Addition(s, Integers(), *Type(SQL_INTEGER), *Type(SQL_INTEGER)); }
    void BM_Add_Double(benchmark::State& s) { Addition(s, Doubles(), *Type(SQL_DOUBLE), *Type(SQL_DOUBLE)); }
    // The sum of two DECIMAL(18,4) values can need one more digit, hence the result precision of
    // 19.
    void BM_Add_Decimal(benchmark::State& s) { Addition(s, Decimals(), *Decimal(18, 4), *Decimal(19, 4)); }

    void BM_LessThan_Integer(benchmark::State& s) { LessThan(s, Integers(), *Type(SQL_INTEGER)); }
    void BM_LessThan_Double(benchmark::State& s) { LessThan(s, Doubles(), *Type(SQL_DOUBLE)); }
    void BM_LessThan_Varchar(benchmark::State& s) { LessThan(s, Texts(), *Type(SQL_VARCHAR)); }

    void BM_Update_SumInteger(benchmark::State& s)
    {
        // One pass over the rows adds 0 to 999,999, which is 499,999,500,000 and too large for
        // INTEGER, hence the BIGINT result.
        Aggregate(s, SE_FUNCT_SUM, Integers(), *Type(SQL_INTEGER), *Type(SQL_BIGINT));
    }
    void BM_Update_SumDouble(benchmark::State& s) { Aggregate(s, SE_FUNCT_SUM, Doubles(), *Type(SQL_DOUBLE), *Type(SQL_DOUBLE)); }
    void BM_Update_CountInteger(benchmark::State& s)
    {
        Aggregate(s, SE_FUNCT_COUNT, Integers(), *Type(SQL_INTEGER), *Type(SQL_BIGINT, true));
    }
    // Row 0 already holds the smallest value, 0, so the updates after the first compare without
    // finding a lower one. The same goes for the VARCHAR case, whose row 0 is all zeros.
    void BM_Update_MinInteger(benchmark::State& s)
    {
        Aggregate(s, SE_FUNCT_MIN, Integers(), *Type(SQL_INTEGER), *Type(SQL_INTEGER));
    }
    void BM_Update_MinVarchar(benchmark::State& s) { Aggregate(s, SE_FUNCT_MIN, Texts(), *Type(SQL_VARCHAR), *Type(SQL_VARCHAR)); }

    /// COUNT(DISTINCT) of 1M INTEGER values with in_distinct different ones, fed and read.
    void BM_CountDistinct(benchmark::State& io_state)
    {
        const talvo_int64 distinct = io_state.range(0);
        // Taking the scattered value modulo distinct reaches every remainder as long as distinct
        // is between 1 and ROWS: with 1000, each of 0 to 999 occurs 1000 times. The answer check
        // below relies on this.
        SharedPtr<RowOperand<talvo_int32>> operand(new RowOperand<talvo_int32>(
            Values<talvo_int32>([distinct](size_t r) { return static_cast<talvo_int32>(Scatter(r) % distinct); })));
        AutoPtr<Support::SqlTypeMetadata> argument = Type(SQL_INTEGER);
        AutoPtr<Support::SqlTypeMetadata> result = Type(SQL_BIGINT, true);
        AutoPtr<DSI::IColumn> column = Column(*result);
        std::atomic<bool> isCanceled{false};
        std::chrono::steady_clock::duration elapsed{};
        for (auto _ : io_state)
        {
            // A fresh node is needed per iteration, because one that had already seen the values
            // would not repeat the work of collecting them. Making and opening it is kept out of
            // both the library's timer and the elapsed sum.
            io_state.PauseTiming();
            SharedPtr<ETAggregateFn> node(ETAggrFnFactory::MakeNewAggrFn(SE_FUNCT_COUNT, SE_SQ_DISTINCT, *argument, *column,
                                                                         SharedPtr<ETValueExpr>(operand.Get()), isCanceled,
                                                                         TheWorld().m_executorContext));
            node->Open();
            io_state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            for (size_t row = 0; row < ROWS; ++row)
            {
                operand->m_row = row;
                node->Update();
            }
            Support::DataRequest request(*result, true);
            request.GetSqlData()->SetNull(false);
            // The read belongs inside the timed span, since the distinct values are folded into
            // the count here and not in Update.
            node->RetrieveData(request);
            elapsed += std::chrono::steady_clock::now() - start;
            io_state.PauseTiming();
            // Read as unsigned 64 bits to match the result type, which was requested as unsigned
            // BIGINT.
            const talvo_uint64 count = *static_cast<const talvo_uint64*>(request.GetSqlData()->GetBuffer());
            if (count != static_cast<talvo_uint64>(distinct))
            {
                io_state.SkipWithError(("COUNT(DISTINCT) answered " + std::to_string(count)).c_str());
            }
            node->Close();
            // Released while the timer is paused; left to the end of the scope, the node's
            // destruction would fall after ResumeTiming and be counted.
            node.Reset();
            io_state.ResumeTiming();
        }
        ReportPerRow(io_state, elapsed);
    }

    // One iteration is a million rows, so the milliseconds shown per iteration read directly as
    // nanoseconds per row.
    BENCHMARK(BM_Operand_Integer)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Operand_Double)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Operand_Decimal)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Operand_Varchar)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Add_Integer)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Add_Double)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Add_Decimal)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_LessThan_Integer)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_LessThan_Double)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_LessThan_Varchar)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Update_SumInteger)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Update_SumDouble)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Update_CountInteger)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Update_MinInteger)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_Update_MinVarchar)->Unit(benchmark::kMillisecond);
    // All different, and a thousand values.
    BENCHMARK(BM_CountDistinct)->Arg(1000000)->Arg(1000)->Unit(benchmark::kMillisecond);
}
