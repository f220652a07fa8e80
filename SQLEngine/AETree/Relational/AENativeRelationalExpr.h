#pragma once
// The relation of a native query: statement text the engine does not parse, run by the data
// engine with the values of its PASSING expressions. The data engine's native result set
// describes its columns.

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtNativeResultSet.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/PlatformAbstraction/span.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AENativeRelationalExpr : public AERelationalExpr
    {
    public:
        /// Takes the parameter list, the parameter types (in_parameterTypes is left empty), the names
        /// and the columns. Given no columns, the node asks the result set to describe them.
        AENativeRelationalExpr(Support::SharedPtr<DSIExtNativeResultSet> in_resultSet,
                               Support::AutoPtr<AEValueList> in_parameters,
                               Support::AutoVector<Support::SqlTypeMetadata>& in_parameterTypes,
                               std::vector<Support::talvo_wstring> in_parameterNames,
                               Support::AutoPtr<DSI::DSIResultSetColumns> in_columns);

        ~AENativeRelationalExpr() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Its own parameter list, types and columns; the result set is shared.
        AENativeRelationalExpr* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_NATIVE; }

        Support::talvo_wstring GetLogString() const override;

        /// 1 with a parameter list, 0 without.
        size_t GetChildCount() const override;
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The parameter list; a null entry when there is none.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        /// Without columns both throw AEInvalidAetException.
        talvo_uint16 GetColumnCount() const override;
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        AENativeRelationalExpr* GetAsNativeRelationalExpr() override { return this; }
        const AENativeRelationalExpr* GetAsNativeRelationalExpr() const override { return this; }

        /// A column not below the number of flags fails an assertion.
        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        /// None throws SEInvalidOperationException.
        Support::SharedPtr<DSIExtNativeResultSet> GetNativeResultSet() const;
        AEValueList* GetParamList() const;

        bool HasParamsList() const { return nullptr != m_parameters.Get(); }

        const std::vector<Support::talvo_wstring>& GetParamNames() const { return m_parameterNames; }

        talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> GetParamMetadata() const;

        const std::vector<talvo_uint8>& GetDataNeededColumns() const { return m_dataNeededCols; }

        /// Hands the parameter types to the result set again and refreshes the columns.
        void UpdateParameterMetadata();

        /// Asks the result set for the columns when the node takes them from it. A null answer,
        /// or a refresh with another number of columns, throws SELogicErrorException.
        void SetColumns();

        /// Replaces the columns with copies of in_columns.
        void InitializeColumns(DSI::IColumns& in_columns);

    protected:
        /// No result set, parameter list or columns throws AEInvalidAetException, in that order; a
        /// parameter of no type raises SE_ERR_INVALID_SQL_TYPE_SPECIFIED. Validate runs it before
        /// the parameters' own checks.
        void ValidateNode() override;

    private:
        AENativeRelationalExpr(const AENativeRelationalExpr& in_other);

        Support::AutoPtr<AEValueList> m_parameters;
        Support::SharedPtr<DSIExtNativeResultSet> m_resultSet;
        Support::AutoVector<Support::SqlTypeMetadata> m_parameterTypes;
        Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
        std::vector<Support::talvo_wstring> m_parameterNames;
        std::vector<talvo_uint8> m_dataNeededCols;
        bool m_columnsFromResultSet;
    };
}
}
