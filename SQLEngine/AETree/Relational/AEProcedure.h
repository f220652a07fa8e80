#pragma once
// The relation of a stored-procedure call: the data engine's procedure and the arguments written
// in the call, checked against the procedure's declared parameters when the node is built. Its
// columns are those of the procedure's current result.

#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/span.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace DSI
{
    class IResult;
}

namespace SQLEngine
{
    class AEProcedure : public AERelationalExpr
    {
    public:
        /// in_arguments lists the call's arguments, the return-value placeholder first when
        /// in_hasReturnValue; it may be null. Checks the procedure's declaration and the call: a
        /// null procedure throws SEInvalidOperationException, a faulty declaration or call its
        /// SESqlErrorException.
        AEProcedure(Support::SharedPtr<DSIExtProcedure> in_procedure, Support::AutoPtr<AEValueList> in_arguments,
                    bool in_hasReturnValue);

        ~AEProcedure() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Shares the procedure, copies the arguments and the expected types; not checked again.
        AEProcedure* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_PROCEDURE; }

        Support::talvo_wstring GetLogString() const override;

        /// 1 with an argument list, even an empty one; 0 without.
        size_t GetChildCount() const override;

        /// Index 0 is the argument list; without one SEInvalidOperationException.
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The argument list; a null entry when there is none.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        /// Of the procedure's current result; a result without columns throws
        /// AEInvalidAetException.
        talvo_uint16 GetColumnCount() const override;
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        AEProcedure* GetAsProcedure() override { return this; }
        const AEProcedure* GetAsProcedure() const override { return this; }

        /// The procedure reads every column it returns; nothing to record.
        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        /// Installs the argument list in place of an absent or empty one. A null list throws
        /// SEInvalidArgumentException; a non-empty list in place SEInvalidOperationException.
        void SetArguments(Support::AutoPtr<AEValueList> in_arguments);

        bool HasArguments() const;

        /// The call was written with a return-value placeholder.
        bool HasReturnValue() const { return m_hasReturnValue; }

        /// Not owned; without a list SEInvalidOperationException.
        AEValueList* GetArguments() const;

        /// Not owned; without one SEInvalidOperationException.
        DSIExtProcedure* GetProcedure() const;

        /// Entry n is the expected type of parameter number n; empty when the procedure declares
        /// no parameters.
        talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> GetExpectedArgMetadata() const;

        /// The current result of the procedure's results; not owned.
        DSI::IResult* GetCurrentResult() const;

    protected:
        /// The call check: argument count, output and return-value arguments, defaults asked
        /// for, one result. Validate runs it before the arguments' own checks.
        void ValidateNode() override;

    private:
        AEProcedure(const AEProcedure& in_other);

        /// Copies the declared parameters' types, indexed by parameter number, checking the
        /// numbering and the defaults.
        void InitializeExpectedArgMetadata();

        /// The current result's columns; none throws AEInvalidAetException.
        DSI::IColumns& ResultColumns() const;

        Support::AutoPtr<AEValueList> m_arguments;
        Support::SharedPtr<DSIExtProcedure> m_procedure;
        Support::AutoVector<Support::SqlTypeMetadata> m_expectedArgMetadata;
        bool m_hasReturnValue;
    };
}
}
