#pragma once
// IS NULL over one value; an empty text counts as NULL where the data engine says so. It never
// answers UNKNOWN.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETNullPredicate : public ETUnaryExprT<ETBooleanExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>>
    {
    public:
        /// Reads the operand as in_metadata describes it. A null operand raises
        /// SEInvalidArgumentException.
        ETNullPredicate(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_operand,
                        bool in_isEmptyStringNull);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_NULL_PREDICATE; }

        Support::talvo_wstring GetLogString() const override;

        void Open() override { m_operand->Open(); }

        bool IsOpen() override { return m_operand->IsOpen(); }

        void Close() override { m_operand->Close(); }

        void Reset() override { m_operand->Reset(); }

        ETBoolean Evaluate() override;

    private:
        Support::DataRequest m_request;
        Support::SqlData* m_data;  // the request's, read on every row
        bool m_isEmptyStringNull;
    };
}
}
