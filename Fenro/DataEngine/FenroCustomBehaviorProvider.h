#pragma once
// What the driver changes in the SQL engine's behaviour: VARCHAR columns carry the driver's
// type names, conversions follow the server's, binary values compare as the server compares
// them, and a server function opens as a procedure without parameters or results.

#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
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

    /// Spark compares binary values byte by byte: a comparison or IN of binary values only (a
    /// marker beside a binary column is one) is typed as the longer of them, where the engine
    /// refused it; any other pair keeps the engine's rules.
    class FenroCoercionHandler : public SQLEngine::DSIExtCoercionHandler
    {
    public:
        TypePtr CoerceComparisonType(Type in_left, Type in_right) override;
        TypePtr CoerceInType(Type in_left,
                             talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> in_list) override;
    };

    class FenroCustomBehaviorProvider : public SQLEngine::DSIExtCustomBehaviorProvider
    {
    public:
        void InitializeCoercionHandler() override;

        void InitializeColumnFactory(SQLEngine::DSIExtSqlDataEngine* in_dataEngine) override;
        using SQLEngine::DSIExtCustomBehaviorProvider::InitializeColumnFactory;

        void InitializeSupportedConversions() override;
    };
}
}
