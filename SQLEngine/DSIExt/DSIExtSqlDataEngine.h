#pragma once
// The data engine through which the SQL engine presents itself to the DSI layer: statement text
// to query executor (parse, build, settle the parameters, hand the tree over), the engine's
// property map, the default answers of its hooks and the order of catalog results. Prepare and
// the catalog results, which drive the stages, are defined in Pipeline/.

#include "DSI/Client/DSIDataEngine.h"
#include "DSI/Core/ITableTemplate.h"
#include "SQLEngine/Core/SESortSpec.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <map>
#include <memory>
#include <vector>

namespace Talvo
{
namespace Support
{
    class AttributeData;
}

namespace SQLEngine
{
    class AEStatements;
    class DSIExtCustomBehaviorProvider;
    class DSIExtDataEngineContext;
    class DSIExtMetadataHelper;
    class DSIExtNativeResultSet;
    class DSIExtNativeValueExpression;
    class DSIExtOperationHandlerFactory;
    class DSIExtPassdownInformation;
    class DSIExtProcedure;
    class DSIExtResultSet;
    class DSIExtAggregateFunction;
    class DSIExtScalarFunction;
    class IExecutionContext;
    class PSRootParseNode;
    class TableSpecification;
    enum SESetQuantifier : talvo_int32;

    /// How the engine opens a table.
    enum DSIExtTableOpenType : talvo_int32
    {
        TABLE_OPEN_READ_ONLY = 0,
        TABLE_OPEN_READ_WRITE = 1
    };

    /// How the engine drops a table; no data engine of this system reads it.
    enum DSIExtTableDropOption : talvo_int32
    {
        /// What the engine's DROP TABLE passes.
        TABLE_DROP_DEFAULT = 2
    };

    typedef std::map<DSIExtDataEnginePropertyKey, Support::AttributeData*> DataEnginePropertyMap;

    class DSIExtSqlDataEngine : public DSI::DSIDataEngine
    {
    public:
        /// A null statement raises SEInvalidArgumentException. With in_setDefaults the property
        /// map gets its defaults.
        DSIExtSqlDataEngine(DSI::IStatement* in_statement, bool in_setDefaults);

        ~DSIExtSqlDataEngine() override;

        /// Parses in_sqlQuery (without the connection's limits when property 6 is exactly "Y"),
        /// tells OnSqlParsed, builds the statement's tree, settles the type of each parameter
        /// that does not take its default, dumps the tree when property 4 asks for it and hands
        /// it to CreateQueryExecutor, whose executor is the answer. Every error passes unchanged;
        /// what was built is destroyed and the context, kept, lists none of its parameters.
        Support::AutoPtr<DSI::IQueryExecutor> Prepare(const Support::talvo_wstring& in_sqlQuery,
                                                      bool in_autoPopulateIPD) override;

        /// Called with each parse tree before it is built; dumps it to "ParseTree.log" when
        /// property 7 is exactly "Y".
        virtual void OnSqlParsed(const Support::talvo_wstring& in_sqlQuery, PSRootParseNode& in_parseTree);

        /// The executor of a prepared statement list, handed over. Here none: DSIException
        /// "FuncNotSupported" until the engine runs statements itself.
        virtual Support::AutoPtr<DSI::IQueryExecutor> CreateQueryExecutor(Support::AutoPtr<AEStatements> in_statements);

        /// Told when the engine's own executor starts and ends a run; nothing here.
        virtual void OnBeginExecution(IExecutionContext& in_context);
        virtual void OnExecutionComplete();

        /// Milliseconds that each call of an execution the engine runs itself may take (0: no
        /// limit), read as the execution starts; in_statementTimeOut, the statement's query
        /// time-out, here.
        virtual talvo_uint32 GetCallTimeOut(talvo_uint32 in_statementTimeOut);

        /// The data store's creation and removal of tables. Here none: DSIException
        /// "FuncNotSupported". BeginCreateTable hands over the template that CREATE TABLE ... AS
        /// SELECT fills, or null.
        virtual Support::AutoPtr<DSI::ITableTemplate> BeginCreateTable(
            Support::SharedPtr<TableSpecification> in_specification);
        virtual void CreateTable(Support::SharedPtr<TableSpecification> in_specification);
        virtual void DropTable(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                               const Support::talvo_wstring& in_table, DSIExtTableDropOption in_option);

        /// The factory of handlers through which operations would pass to the data store; none.
        virtual Support::AutoPtr<DSIExtOperationHandlerFactory> CreateOperationHandlerFactory();

        /// Whether a table exists: opened read-only and released at once.
        virtual bool DoesTableExist(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                                    const Support::talvo_wstring& in_table);

        /// The stored value, still owned by the engine; a key without one raises
        /// "InvalidDataEngineProp" with the key.
        virtual const Support::AttributeData* GetProperty(DSIExtDataEnginePropertyKey in_key);

        virtual const DataEnginePropertyMap& GetPropertyMap();

        /// Takes ownership of in_value, replacing and destroying an earlier value.
        virtual void SetProperty(DSIExtDataEnginePropertyKey in_key, Support::AttributeData* in_value);

        /// A copy of the property map with copies of its values, made at the first call after a
        /// SetProperty and shared, unchanged, by every context made until the next one.
        std::shared_ptr<const DataEnginePropertyMap> GetPropertySnapshot();

        /// The data store's table, null when it does not exist.
        virtual Support::SharedPtr<DSIExtResultSet> OpenTable(const Support::talvo_wstring& in_catalog,
                                                              const Support::talvo_wstring& in_schema,
                                                              const Support::talvo_wstring& in_table,
                                                              DSIExtTableOpenType in_openType) = 0;

        /// Wraps the source (the default source of the request when there is none) into the
        /// catalog result, sorted as ODBC prescribes for the request. An id above 21 raises
        /// "InvalidMetadataTableID".
        Support::AutoPtr<DSI::IResult> GetMetadataResultImplementation(
            DSI::DSIMetadataTableID in_metadataTableID,
            std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
            Support::AutoPtr<DSI::DSIMetadataSource> in_source,
            std::vector<DSI::DSIOutputMetadataColumn*>& io_outputColumns,
            std::vector<DSI::DSIMetadataFilter*>& io_filters) override;

        /// The engine's own source of a catalog request: the table-type list, an empty source for
        /// requests it does not answer, else the engine's source over the data store's metadata.
        /// Catalog, schema and procedure requests on a connection without that support raise
        /// "FuncNotSupported" (HYC00); an id above 21 raises "InvalidMetadataTableID".
        Support::AutoPtr<DSI::DSIMetadataSource> CreateDefaultMetadataImplementation(
            DSI::DSIMetadataTableID in_metadataTableID,
            std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions);

        /// The data store's metadata helper, handed over to a catalog source; none here.
        virtual Support::AutoPtr<DSIExtMetadataHelper> CreateMetadataHelper();

        /// CreateMetadataHelper's helper; none raises "FuncNotSupported" (HYC00).
        Support::AutoPtr<DSIExtMetadataHelper> GetMetadataHelper();

        /// The data store's procedure; none here.
        virtual Support::SharedPtr<DSIExtProcedure> OpenProcedure(const Support::talvo_wstring& in_catalog,
                                                                  const Support::talvo_wstring& in_schema,
                                                                  const Support::talvo_wstring& in_procedure);

        /// The data store's result of a native query and the names of its passed values. Here
        /// none: DSIException "FuncNotSupported".
        virtual Support::SharedPtr<DSIExtNativeResultSet> CreateNativeResultSet(
            const Support::talvo_wstring& in_nativeText, const std::vector<Support::talvo_wstring>& in_paramNames);

        /// The data store's object for a native expression and the names of its passed values.
        /// Here none: DSIException "FuncNotSupported".
        virtual Support::SharedPtr<DSIExtNativeValueExpression> CreateNativeValueExpression(
            const Support::talvo_wstring& in_nativeText, const std::vector<Support::talvo_wstring>& in_paramNames);

        /// The data store's scalar function of that name and argument count; none here.
        virtual Support::SharedPtr<DSIExtScalarFunction> OpenScalarFunction(const Support::talvo_wstring& in_name,
                                                                            size_t in_argumentCount);

        /// The data store's aggregate function of that name, quantifier and argument count; none here.
        virtual Support::SharedPtr<DSIExtAggregateFunction> OpenAggregateFunction(const Support::talvo_wstring& in_name,
                                                                                  SESetQuantifier in_quantifier,
                                                                                  size_t in_argumentCount);

        /// What the optimizer may hand to the data store.
        virtual Support::AutoPtr<DSIExtPassdownInformation> CreatePassdownInformation();

        /// A new behaviour provider bound to the statement's connection; the context owns it.
        virtual Support::AutoPtr<DSIExtCustomBehaviorProvider> CreateCustomBehaviorProvider();

        /// The context every stage of the engine shares, made at the first call.
        Support::SharedPtr<DSIExtDataEngineContext> GetContext();

        /// For a derived engine's Renew: the next call makes a new context, with the connection's
        /// properties of that moment and no parameters. The property map stays.
        void ForgetContext();

        /// The value of in_key in a property map; a key without one raises "InvalidDataEngineProp".
        static const Support::AttributeData* FindProperty(const DataEnginePropertyMap& in_properties,
                                                          DSIExtDataEnginePropertyKey in_key);

        /// Stores the default of every property.
        void SetDefaultPropertyValues();

        bool IsDirectExecute() const { return m_isDirectExecute; }

        /// Appends the ascending sort keys ODBC (or OLE DB, with in_isOLEDB) prescribes for a
        /// catalog result; none leaves it unsorted. An id above 21 raises
        /// "InvalidMetadataTableID".
        static void BuildMetadataSortSpecs(DSI::DSIMetadataTableID in_id,
                                           const std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions,
                                           bool in_isOLEDB, std::vector<SESortSpec>& io_specs);

    protected:
        /// The engine's source over the data store's metadata for tables, catalogs, schemas,
        /// catalog-schema pairs, columns, primary keys, statistics, procedures and procedure
        /// columns; other requests are refused with "FuncNotSupported" (HYC00).
        virtual Support::AutoPtr<DSI::DSIMetadataSource> CreateEngineMetadataSource(
            DSI::DSIMetadataTableID in_metadataTableID,
            std::map<DSI::DSIOutputMetadataColumnTag, Support::talvo_wstring>& in_restrictions);

        [[noreturn]] static void ThrowInvalidMetadataTableID(DSI::DSIMetadataTableID in_id);

        /// Within CreateQueryExecutor: the tree Prepare parsed, handed over, when it was parsed
        /// with the connection's limits; else (or when taken already) null.
        Support::AutoPtr<PSRootParseNode> TakeParseTree();

    private:
        DataEnginePropertyMap m_properties;

        // GetPropertySnapshot's copy; null until asked for and after each SetProperty.
        std::shared_ptr<const DataEnginePropertyMap> m_propertySnapshot;

        // Prepare's tree while CreateQueryExecutor runs, else null.
        Support::AutoPtr<PSRootParseNode>* m_preparedParseTree = nullptr;

        Support::SharedPtr<DSIExtDataEngineContext> m_context;
    };
}
}
