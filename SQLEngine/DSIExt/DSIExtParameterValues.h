#pragma once
// The values of the arguments the execution tree hands to a data store's procedure, function or
// native expression.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETValueExpr;

    class DSIExtInputParameterValue
    {
    public:
        /// Owns a clone of the metadata and a value of that type, read whole. in_expr, which
        /// computes the value, may be null and stays the execution tree's.
        DSIExtInputParameterValue(const Support::SqlTypeMetadata& in_metadata, ETValueExpr* in_expr, bool in_isDefault);

        virtual ~DSIExtInputParameterValue();

        Support::DataRequest& GetDataRequest() { return m_request; }

        ETValueExpr* GetValueExpr() const { return m_expr; }

        /// The type with its variants folded to the base type (VARCHAR to CHAR, DECIMAL to
        /// NUMERIC, FLOAT to DOUBLE, ...).
        Support::TDWType GetType() const { return m_type; }

        bool IsDefault() const { return m_isDefault; }

        /// The folding GetType applies.
        static Support::TDWType FoldType(Support::TDWType in_type);

    protected:
        Support::DataRequest m_request;
        ETValueExpr* m_expr;
        Support::TDWType m_type;
        bool m_isDefault;
    };

    /// An argument of a procedure call.
    class DSIExtParameterValue : public DSIExtInputParameterValue
    {
    public:
        using DSIExtInputParameterValue::DSIExtInputParameterValue;
    };

    /// An argument of a native expression, passed by name; never a default.
    class DSIExtNamedInputParameterValue : public DSIExtInputParameterValue
    {
    public:
        DSIExtNamedInputParameterValue(const Support::talvo_wstring& in_name, const Support::SqlTypeMetadata& in_metadata,
                                       ETValueExpr* in_expr);

        const Support::talvo_wstring& GetName() const { return m_name; }

    private:
        Support::talvo_wstring m_name;
    };
}
}
