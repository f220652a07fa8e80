#pragma once
// value IN (v1, v2, ...) over constant candidates converted once, when the predicate is built,
// and packed into one buffer: a long list of literals costs its values' bytes, not a literal, a
// conversion and an equality node each. Its chain is one equality, which compares the tested
// value, read once per evaluation, with each candidate in turn, three-valued as an OR chain of
// such equalities is.

#include "SQLEngine/ETree/Boolean/ETInChainPredicate.h"
#include "SQLEngine/ETree/Value/ETLeafValueExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <cstdint>
#include <vector>

namespace Talvo
{
namespace Support
{
    class DataRequest;
    class SqlData;
}

namespace SQLEngine
{
    /// Values of one type in one buffer, in order; a NULL among them is kept as a flag only.
    class ETPackedValues
    {
    public:
        /// The value in_data holds (not NULL); throws std::bad_alloc, the values unchanged.
        void Append(Support::SqlData& in_data);

        void AppendNull() { m_hasNull = true; }

        /// The values that are not NULL.
        size_t GetCount() const { return m_ends.size(); }

        bool HasNull() const { return m_hasNull; }

        /// The value at in_index into io_request, as a node holding it would give it.
        bool Retrieve(size_t in_index, Support::DataRequest& io_request) const;

        /// Frees the spare capacity (an allocation that fails keeps it).
        void ShrinkToFit();

    private:
        std::vector<uint8_t> m_bytes;
        // One past each value's last byte in m_bytes.
        std::vector<uint32_t> m_ends;
        bool m_hasNull = false;
    };

    /// A leaf that reads the selected one of its packed values.
    class ETPackedValueRead : public ETLeafValueExpr
    {
    public:
        explicit ETPackedValueRead(ETPackedValues in_values) : m_values(std::move(in_values)), m_index(0) {}

        /// Visitors see the node through DefaultVisit.
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        /// A value its owner changes, as a cache's is: no literal, which a conversion would read once.
        ETNodeType GetNodeType() const override { return ET_NT_CACHED_VALUE_EXPR; }

        Support::talvo_wstring GetLogString() const override;

        const ETPackedValues& GetValues() const { return m_values; }

        /// Which value the reads give; in_index must be below the count.
        void Select(size_t in_index) { m_index = in_index; }

        bool RetrieveData(Support::DataRequest& io_request) override;

    private:
        ETPackedValues m_values;
        size_t m_index;
    };

    class ETInValuesPredicate : public ETInChainPredicate
    {
    public:
        /// in_equality compares a read of in_cache with in_candidate. A null argument raises
        /// SEInvalidArgumentException.
        ETInValuesPredicate(Support::SharedPtr<ETCachedValueExpr> in_cache, Support::SharedPtr<ETPackedValueRead> in_candidate,
                            Support::AutoPtr<ETBooleanExpr> in_equality);

        Support::talvo_wstring GetLogString() const override;

        /// Over a fresh read of the tested value: TRUE at the first candidate equal to it,
        /// UNKNOWN when an equality was or a candidate is NULL, else FALSE.
        ETBoolean Evaluate() override;

    private:
        Support::SharedPtr<ETPackedValueRead> m_candidate;
    };
}
}
