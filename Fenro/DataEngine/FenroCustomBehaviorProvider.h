#pragma once
// What the driver changes in the SQL engine's behaviour: VARCHAR columns carry the driver's
// type names, conversions follow the server's, and a server function opens as a procedure
// without parameters or results.

#include "SQLEngine/DSIExt/DSIExtColumnFactory.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"

namespace Talvo
{
namespace Fenro
{
    class FenroEmptyProcedure : public SQLEngine::DSIExtProcedure
    {
    public:
        FenroEmptyProcedure(const Support::talvo_wstring& in_catalogName, const Support::talvo_wstring& in_schemaName,
                            const Support::talvo_wstring& in_procedureName);

        ~FenroEmptyProcedure() override;

        /// The call runs on the server, in the regenerated statement.
        void Execute(std::vector<SQLEngine::DSIExtParameterValue>* in_arguments) override;

        /// None.
        const std::vector<SQLEngine::DSIExtParameterMetadata*>* GetParameters() override;

    protected:
        DSI::IResults* DoGetResults() override;
    };

    class FenroColumnFactory : public SQLEngine::DSIExtColumnFactory
    {
    public:
        explicit FenroColumnFactory(SQLEngine::DSIExtSqlDataEngine* in_dataEngine);

        /// The engine's column with user data type 1 on VARCHAR and the driver's type name.
        Support::AutoPtr<DSI::IColumn> CreateColumn(const Support::talvo_wstring& in_catalogName,
                                                    const Support::talvo_wstring& in_schemaName,
                                                    const Support::talvo_wstring& in_tableName,
                                                    const Support::talvo_wstring& in_columnName,
                                                    const Support::talvo_wstring& in_typeName,
                                                    const std::vector<Support::talvo_wstring>& in_typeParameters,
                                                    DSI::DSINullable in_nullable) override;
    };

    class FenroCustomBehaviorProvider : public SQLEngine::DSIExtCustomBehaviorProvider
    {
    public:
        void InitializeColumnFactory(SQLEngine::DSIExtSqlDataEngine* in_dataEngine) override;
        using SQLEngine::DSIExtCustomBehaviorProvider::InitializeColumnFactory;

        void InitializeSupportedConversions() override;
    };
}
}
