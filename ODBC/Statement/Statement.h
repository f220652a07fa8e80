#pragma once
// What the connection layer needs of a statement. The statement object itself implements it;
// until then a factory installed by the statement layer (or a test) makes statements.

#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"
#include "ODBC/Driver/ObjectWithHandle.h"
#include "ODBC/Task/ODBCTaskContainer.h"

#include <sqltypes.h>

namespace Talvo
{
namespace DSI
{
    class IStatement;
}
namespace Support
{
    class AttributeData;
    class talvo_wstring;
}
namespace ODBC
{
    class AppDescriptor;
    class Connection;
    class Descriptor;
    class DiagManager;

    class Statement : public ODBCTaskContainer, public ObjectWithHandle
    {
    public:
        virtual DiagManager* GetDiagManager() = 0;
        /// Whether the statement's state holds an open cursor.
        virtual bool HasCursor() = 0;
        /// "SQL_CUR" and the handle value until the application names the cursor.
        virtual const Support::talvo_wstring& GetCursorName() = 0;
        /// Rejects the reserved prefixes "SQL_CUR" and "SQLCUR" (34000), else stores the name.
        virtual void SetCursorName(const Support::talvo_wstring& in_name) = 0;
        virtual SQLRETURN SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) = 0;
        virtual SQLRETURN SQLCloseCursor() = 0;
        /// Applies the data store's cursor behaviour after a commit or rollback.
        virtual SQLRETURN EndTransaction(SQLSMALLINT in_completionType, bool in_flag) = 0;
        virtual SQLRETURN SQLExecute() = 0;
        virtual SQLRETURN SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) = 0;
        /// Runs a catalog function in the statement's own frame; errors go to its diagnostics.
        virtual SQLRETURN ExecuteCatalogFunction(CatalogFunctionId in_id, const std::vector<Support::Variant>& in_restrictions) = 0;
        virtual Connection& GetParentConnection() = 0;
        virtual DSI::IStatement* GetDSIStatement() = 0;
        /// A statement attribute's value (owned by the statement's attribute store).
        virtual const Support::AttributeData* GetAttribute(SQLINTEGER in_attribute) = 0;

        // The statement's descriptors: the current application descriptors, its own implicit
        // ones, and the implementation descriptors.
        virtual AppDescriptor* GetARD() = 0;
        virtual AppDescriptor* GetAPD() = 0;
        virtual Descriptor* GetIRD() = 0;
        virtual Descriptor* GetIPD() = 0;
        virtual AppDescriptor* GetImplicitARD() = 0;
        virtual AppDescriptor* GetImplicitAPD() = 0;
        /// Makes in_descriptor the current ARD (APD).
        virtual void SetARDExplicitDescriptor(AppDescriptor* in_descriptor) = 0;
        virtual void SetAPDExplicitDescriptor(AppDescriptor* in_descriptor) = 0;

        /// Makes a new statement on a connection.
        typedef Statement* (*Factory)(Connection& in_connection);
        static void SetFactory(Factory in_factory);
        /// A new statement from the installed factory; none installed fails an assertion.
        static Statement* Create(Connection& in_connection);
    };
}
}
