/*
 * Stands in for a data engine's pass-down side, so that a test can steer what the optimizer is
 * told and then read back what it asked. HandlerRules is fixed when the factory is built, and the
 * factory's handlers consult it through a reference back to the factory, which therefore has to
 * outlive them. Handlers that accept work build a ResultTable, whose columns are copied from the
 * fixture tables it stands for, and append it to the factory's shared result list. Log lines from
 * the factory and its handlers go into one string, so their relative order can be compared as
 * text.
 */
#pragma once
// An operation-handler factory over the builders' fixture tables: its handlers take the
// operations and clauses a test chooses and answer with canned result sets; every call is
// logged in order.

#include "OptimizerTestSupport.h"

#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/DSIExt/DSIExtOperationHandlerFactory.h"
#include "SQLEngine/DSIExt/IBooleanExprHandler.h"
#include "SQLEngine/DSIExt/IOperationHandlers.h"

#include <functional>
#include <string>
#include <vector>

namespace OptimizerTest
{
    /// A result set with the columns of the tables it was made from, one after the other; it
    /// places a column of one of them, or answers -1.
    class ResultTable : public SizedTable
    {
    public:
        /// in_sources: the result sets (null for a fresh table) with their fixture table names.
        ResultTable(const std::string& in_name, const std::vector<std::pair<DSIExtResultSet*, std::string>>& in_sources)
            : SizedTable(Describe(in_name, in_sources), {}), m_sources(in_sources)
        {
        }

        // Walks the sources in the order their columns were laid out, adding up widths until the
        // asked-for result set is found. With a first source of eight columns and a second of
        // four, column 2 of the second becomes 8 + 2 = 10, while column 4 of the second is out of
        // range and gives -1.
        talvo_int32 ResolveColumn(DSIExtResultSet* in_resultSet, talvo_uint16 in_column) override
        {
            talvo_int32 offset = 0;
            for (const auto& source : m_sources)
            {
                // The width comes from the fixture's description, not from the result set itself,
                // so it agrees with what the constructor laid out. A name that matches no fixture
                // has width 0, and no column of it can be placed.
                const talvo_int32 width = static_cast<talvo_int32>(Describe("", {source}).columns.size());
                if (source.first == in_resultSet)
                {
                    // Sources are matched by pointer identity and the first match decides, so a
                    // result set listed twice resolves to its first position.
                    return (m_unresolvable || (in_column >= width)) ? -1 : offset + in_column;
                }
                offset += width;
            }
            return -1;
        }

        /// The fixture table the first source stands for.
        std::string FirstFixture() const { return m_sources.empty() ? "t" : m_sources[0].second; }

        // Set by the join or filter handler after construction; it makes even a known source
        // answer -1.
        bool m_unresolvable = false;

    private:
        // Static because the constructor needs it for the base class, before m_sources is
        // initialised. Columns are appended source by source, so a fixture named twice, as in a
        // self-join, contributes its columns twice; a name that is not found adds none.
        static TalvoTest::TableDescription Describe(const std::string& in_name,
                                                    const std::vector<std::pair<DSIExtResultSet*, std::string>>& in_sources)
        {
            TalvoTest::TableDescription description{"main", "s", in_name, {}};
            for (const auto& source : in_sources)
            {
                for (const FixtureTable& table : FixtureTables())
                {
                    if (table.description.table == source.second)
                    {
                        description.columns.insert(description.columns.end(), table.description.columns.begin(),
                                                   table.description.columns.end());
                    }
                }
            }
            return description;
        }

        // The pointers are only compared, never dereferenced, and keep nothing alive. A source
        // stored as null matches no real table, so a result made that way places none of the old
        // table's columns.
        const std::vector<std::pair<DSIExtResultSet*, std::string>> m_sources;
    };

    /// The handlers' choices; by default nothing is taken and no handler is made.
    struct HandlerRules
    {
        /// Whether a filter or join handler is made, and which of the conditions offered it takes
        /// (the number counts offers to that handler from 0).
        bool makesFilters = false;
        bool makesJoins = false;
        // The count restarts for each handler, since it is kept in the handler and not in the
        // factory.
        std::function<bool(size_t, AEBooleanExpr*)> takes = [](size_t, AEBooleanExpr*) { return false; };
        /// Offers after which AcceptsMoreClauses answers false.
        size_t acceptedClauses = 1000;
        /// Whether TakeResult answers a result set although nothing was taken.
        bool resultWithoutTaking = false;
        /// Sort: the state and the number of specifications honoured; no handler when negative.
        talvo_int32 sortState = -1;
        // Zero differs from a negative number: a handler is made, and it answers that it honours
        // none of the specifications.
        int honouredSorts = -1;
        /// A join's result set cannot place the old tables' columns.
        bool unresolvable = false;
        /// A projection over a table gives way to a table of the same columns.
        bool projects = false;
        /// An aggregation is taken: its result has the columns of fixture table u.
        bool aggregates = false;
    };

    class FixtureHandlerFactory : public DSIExtOperationHandlerFactory
    {
    public:
        explicit FixtureHandlerFactory(HandlerRules in_rules = HandlerRules()) : m_rules(std::move(in_rules)) {}

        void SetParameterSetCount(talvo_uint64 in_count) override { Log("parameter sets " + std::to_string(in_count)); }

        AutoPtr<IAggregationHandler> MakeAggregateHandler(SharedPtr<DSIExtResultSet>) override
        {
            // Logged before the rule is consulted, so the request shows up in the log even when no
            // handler is made.
            Log("aggregate");
            if (!m_rules.aggregates)
            {
                return AutoPtr<IAggregationHandler>();
            }
            return AutoPtr<IAggregationHandler>(new Aggregator(*this));
        }

        AutoPtr<IBooleanExprHandler> MakeFilterHandler(SharedPtr<DSIExtResultSet> in_table) override
        {
            Log("filter " + NameOf(in_table));
            if (!m_rules.makesFilters)
            {
                return AutoPtr<IBooleanExprHandler>();
            }
            // The raw pointer is the identity that ResolveColumn later looks for; the name picks
            // the columns of the result.
            return AutoPtr<IBooleanExprHandler>(new Conditions(*this, {{in_table.Get(), FixtureNameOf(in_table)}}));
        }

        AutoPtr<IBooleanExprHandler> MakeJoinHandler(SharedPtr<DSIExtResultSet> in_left, SharedPtr<DSIExtResultSet> in_right,
                                                     AEJoinType in_joinType) override
        {
            // The join type is written as its numeric enum value, so expected logs have to spell
            // the number.
            Log("join " + NameOf(in_left) + " " + NameOf(in_right) + " type " + std::to_string(in_joinType));
            if (!m_rules.makesJoins)
            {
                return AutoPtr<IBooleanExprHandler>();
            }
            return AutoPtr<IBooleanExprHandler>(new Conditions(
                *this, {{in_left.Get(), FixtureNameOf(in_left)}, {in_right.Get(), FixtureNameOf(in_right)}}));
        }

        AutoPtr<IUnionHandler> MakeUnionHandler() override { return Declined<IUnionHandler>("union"); }
        AutoPtr<IUnpivotHandler> MakeUnpivotHandler(SharedPtr<DSIExtResultSet>) override
        {
            return Declined<IUnpivotHandler>("unpivot");
        }
        AutoPtr<IExceptHandler> MakeExceptHandler() override { return Declined<IExceptHandler>("except"); }
        AutoPtr<IIntersectHandler> MakeIntersectHandler() override { return Declined<IIntersectHandler>("intersect"); }
        AutoPtr<IProjectionHandler> MakeProjectHandler(SharedPtr<DSIExtResultSet> in_table) override
        {
            // The log tells the two outcomes apart by one letter: "project" with the table name
            // when declined, "projects" when a handler is made.
            if (!m_rules.projects)
            {
                return Declined<IProjectionHandler>("project " + NameOf(in_table));
            }
            Log("projects " + NameOf(in_table));
            return AutoPtr<IProjectionHandler>(new Projector(*this, FixtureNameOf(in_table)));
        }
        AutoPtr<IProjectionHandler> MakeProjectHandler() override { return Declined<IProjectionHandler>("project"); }
        AutoPtr<IPivotHandler> MakePivotHandler(SharedPtr<DSIExtResultSet>) override
        {
            return Declined<IPivotHandler>("pivot");
        }
        AutoPtr<IDistinctHandler> MakeDistinctHandler() override { return Declined<IDistinctHandler>("distinct"); }
        AutoPtr<INativeRelationalHandler> MakeNativeHandler() override
        {
            return Declined<INativeRelationalHandler>("native");
        }
        AutoPtr<ITopHandler> MakeTopHandler(SharedPtr<DSIExtResultSet>) override { return Declined<ITopHandler>("top"); }

        AutoPtr<ISortHandler> MakeSortHandler(SharedPtr<DSIExtResultSet> in_table) override
        {
            Log("sort " + NameOf(in_table));
            if (0 > m_rules.honouredSorts)
            {
                return AutoPtr<ISortHandler>();
            }
            return AutoPtr<ISortHandler>(new Sorter(*this, in_table));
        }

        std::string Calls() const { return m_calls; }

        /// The result sets the handlers answered, in order.
        std::vector<SharedPtr<DSIExtResultSet>> m_results;

    private:
        /// Takes the conditions the rules choose; the result joins the tables it was made for.
        class Conditions : public IBooleanExprHandler
        {
        public:
            Conditions(FixtureHandlerFactory& in_factory, std::vector<std::pair<DSIExtResultSet*, std::string>> in_sources)
                : m_factory(in_factory), m_sources(std::move(in_sources))
            {
            }

            // Declined offers count as well as taken ones. With acceptedClauses at 2 the answer is
            // true before the first and second offers and false from then on.
            bool AcceptsMoreClauses() override { return m_offers < m_factory.m_rules.acceptedClauses; }

            bool HandleCondition(AEBooleanExpr* in_condition) override
            {
                // The post-increment hands the rule 0 for the first offer and advances the count
                // whatever the rule answers.
                const bool taken = m_factory.m_rules.takes(m_offers++, in_condition);
                m_factory.Log(std::string(taken ? "takes " : "declines ") + TextOf(in_condition->GetLogString()));
                // Stays true once set, so a later declined condition does not cancel the result
                // earned by an earlier one.
                m_anyTaken = m_anyTaken || taken;
                return taken;
            }

            SharedPtr<DSIExtResultSet> TakeResult() override
            {
                m_factory.Log("result");
                if (!m_anyTaken && !m_factory.m_rules.resultWithoutTaking)
                {
                    return SharedPtr<DSIExtResultSet>();
                }
                // The number is the length of the factory's whole result list before this one is
                // added, so sorted, grouped and projected results use up numbers too: after r0 and
                // one sorted table, the next is r2. The pointer is kept as a ResultTable to set
                // its flag before the list takes ownership.
                ResultTable* table = new ResultTable("r" + std::to_string(m_factory.m_results.size()), m_sources);
                table->m_unresolvable = m_factory.m_rules.unresolvable;
                m_factory.m_results.push_back(SharedPtr<DSIExtResultSet>(table));
                return m_factory.m_results.back();
            }

        private:
            FixtureHandlerFactory& m_factory;
            const std::vector<std::pair<DSIExtResultSet*, std::string>> m_sources;
            size_t m_offers = 0;
            bool m_anyTaken = false;
        };

        class Sorter : public ISortHandler
        {
        public:
            Sorter(FixtureHandlerFactory& in_factory, SharedPtr<DSIExtResultSet> in_table)
                : m_factory(in_factory), m_table(in_table)
            {
            }

            talvo_uint16 CanSort(AESort* in_node, talvo_int32& io_sortState) override
            {
                m_factory.Log("can sort " + std::to_string(in_node->GetSortSpecs().size()));
                io_sortState = m_factory.m_rules.sortState;
                // The cast cannot meet a negative value, because MakeSortHandler makes no Sorter
                // for one.
                return static_cast<talvo_uint16>(m_factory.m_rules.honouredSorts);
            }

            // The sorted table has the columns of the input's first fixture, but its source is
            // null, so it does not place columns of the table it replaces.
            SharedPtr<DSIExtResultSet> Sort() override
            {
                m_factory.Log("sorts");
                m_factory.m_results.push_back(SharedPtr<DSIExtResultSet>(
                    new ResultTable("sorted", {{nullptr, FixtureNameOf(m_table)}})));
                return m_factory.m_results.back();
            }

        private:
            FixtureHandlerFactory& m_factory;
            SharedPtr<DSIExtResultSet> m_table;
        };

        class Aggregator : public IAggregationHandler
        {
        public:
            explicit Aggregator(FixtureHandlerFactory& in_factory) : m_factory(in_factory) {}

            SharedPtr<DSIExtResultSet> Passdown(AEAggregate*) override
            {
                m_factory.m_results.push_back(SharedPtr<DSIExtResultSet>(new ResultTable("grouped", {{nullptr, "u"}})));
                return m_factory.m_results.back();
            }

        private:
            FixtureHandlerFactory& m_factory;
        };

        class Projector : public IProjectionHandler
        {
        public:
            Projector(FixtureHandlerFactory& in_factory, const std::string& in_fixture)
                : m_factory(in_factory), m_fixture(in_fixture)
            {
            }

            AutoPtr<AERelationalExpr> Passdown(AEProject*) override
            {
                m_factory.m_results.push_back(SharedPtr<DSIExtResultSet>(new ResultTable("projected", {{nullptr, m_fixture}})));
                // The new node and the factory's list share the same result set, which lets a test
                // compare the two.
                return AutoPtr<AERelationalExpr>(new AETable(m_factory.m_results.back()));
            }

        private:
            FixtureHandlerFactory& m_factory;
            const std::string m_fixture;
        };

        // HandlerT appears only in the return type, so each caller has to name it.
        template <typename HandlerT>
        AutoPtr<HandlerT> Declined(const std::string& in_call)
        {
            Log(in_call);
            return AutoPtr<HandlerT>();
        }

        void Log(const std::string& in_call) { m_calls += in_call + "\n"; }

        static std::string NameOf(const SharedPtr<DSIExtResultSet>& in_table)
        {
            talvo_wstring name;
            in_table->GetTableName(name);
            return TextOf(name);
        }

        /// The fixture table a result set stands for: its own, or the first it was made from.
        static std::string FixtureNameOf(const SharedPtr<DSIExtResultSet>& in_table)
        {
            // A result's own name, such as r0, is no fixture name and would describe a table
            // without columns, hence the detour to its first source. A result joined from two
            // tables therefore counts as the first alone when it is passed to another handler.
            const ResultTable* result = dynamic_cast<const ResultTable*>(in_table.Get());
            return (nullptr != result) ? result->FirstFixture() : NameOf(in_table);
        }

        HandlerRules m_rules;
        // Grows for the factory's whole life, with a newline after each entry, the last included.
        std::string m_calls;
    };
}
