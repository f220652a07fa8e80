#pragma once
// A value in the data source's own expression language: native text the engine does not parse,
// made into an opaque object by the data engine, with the values passed to it, their declared
// types and names, and the declared result type.

#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtNativeValueExpression.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AENativeValueExpr : public AEValueExpr
    {
    public:
        /// Takes the parameter list (a null one throws SEInvalidArgumentException) and the
        /// declared types (io_paramMetadata is left empty); the result type is copied.
        AENativeValueExpr(Support::SharedPtr<DSIExtNativeValueExpression> in_nativeValue,
                          const Support::SqlTypeMetadata& in_resultMetadata,
                          Support::AutoPtr<AEValueList> in_paramList,
                          Support::AutoVector<Support::SqlTypeMetadata>& io_paramMetadata,
                          const std::vector<Support::talvo_wstring>& in_paramNames);

        ~AENativeValueExpr() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Its own parameter list and declared types; the native object is shared.
        AENativeValueExpr* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_NATIVE; }

        Support::talvo_wstring GetLogString() const override;

        /// 1 with a parameter list, 0 without.
        size_t GetChildCount() const override;

        /// Index 0 is the parameter list; without one SEInvalidOperationException.
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The parameter list.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        /// The same node type over the same native object.
        bool IsEqual(const AENode* in_another) const override;

        /// None throws SEInvalidOperationException.
        Support::SharedPtr<DSIExtNativeValueExpression> GetNativeValue() const;
        AEValueList* GetParamList() const;

        bool HasParamsList() const { return nullptr != m_paramList.Get(); }

        /// The declared type of each passed value, in clause order; an entry may be null until
        /// Validate refuses it.
        Support::AutoVector<Support::SqlTypeMetadata>& GetParamMetadata() { return m_paramMetadata; }

        /// An empty name where the clause gives none.
        const std::vector<Support::talvo_wstring>& GetParamNames() const { return m_paramNames; }

    protected:
        /// No native object, parameter list or result type throws AEInvalidAetException, in that
        /// order; a passed value of no declared type raises SE_ERR_INVALID_SQL_TYPE_SPECIFIED.
        /// Validate runs it before the passed values' own checks.
        void ValidateNode() override;

    private:
        AENativeValueExpr(const AENativeValueExpr& in_other);

        Support::AutoPtr<AEValueList> m_paramList;
        Support::SharedPtr<DSIExtNativeValueExpression> m_nativeValue;
        Support::AutoVector<Support::SqlTypeMetadata> m_paramMetadata;
        std::vector<Support::talvo_wstring> m_paramNames;
    };
}
}
