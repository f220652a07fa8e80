#pragma once
// An ordered list of shared value nodes: a projection's or a row's values, a function's
// arguments.

#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Value/ETNodeListT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETValueList : public ETNodeListT<ETNode, ETValueExpr>
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_VALUE_LIST; }

        Support::talvo_wstring GetLogString() const override;

        /// Opens each value in order; when one fails, closes those already opened and rethrows.
        void Open();

        /// Closes every open value.
        void Close();

        /// True when every value is open (so for an empty list), asking them in order up to the
        /// first closed one.
        bool IsOpen();

        /// Whether the value at in_index is open; an index past the end fails an assertion.
        bool IsOpen(short in_index);

        void Reset();

        /// The value at in_index; an index past the end fails an assertion.
        bool RetrieveData(size_t in_index, Support::DataRequest& io_request);

        bool MarkCell(size_t in_index);

        /// Every value takes in the current row.
        void UpdateItems();

        /// The value at in_index; an index past the end fails an assertion.
        ETValueExpr* GetValue(size_t in_index);
    };
}
}
