#pragma once
// value IN (v1, v2, ...) through the data store's own equality: TRUE at the first list value
// equal to the value, UNKNOWN when a NULL on either side left a pair undecided, else FALSE.

#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETBinaryExprT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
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
    class ETInVLPredicate : public ETBinaryExprT<ETBooleanExpr, ETValueExpr, ETValueList, Support::SharedPtr<ETValueExpr>,
                                                 Support::AutoPtr<ETValueList>>
    {
    public:
        /// Both requests get a value of in_metadata's type. A null value or list raises
        /// SEInvalidArgumentException; in_functor, owned from here, is bound to the two requests.
        ETInVLPredicate(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_left,
                        Support::AutoPtr<ETValueList> in_list, DSIExtBinaryBooleanFunctor* in_functor);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_IN_VL_PREDICATE; }

        Support::talvo_wstring GetLogString() const override;

        /// The value, then the list.
        void Open() override;

        /// The value's.
        bool IsOpen() override;

        void Close() override;

        void Reset() override;

        /// Reads the value once and the list values in order up to the first match; a present
        /// pair needs the functor.
        ETBoolean Evaluate() override;

    private:
        Support::DataRequest m_leftData;
        Support::DataRequest m_rightData;
        Support::AutoPtr<DSIExtBinaryBooleanFunctor> m_functor;
    };
}
}
