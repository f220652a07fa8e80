// The 103 operations of the HiveServer1 client (service status, metastore, HiveServer1) against
// one table of their methods written here: the call each one writes, read back by the tests' own
// wire reader, and the outcome of each kind of reply.

#include "Protocol/BoundedBinaryProtocol.h"
#include "Protocol/ScriptedTransport.h"
#include "Protocol/ThriftHive.h"
#include "Protocol/WireBytes.h"

#include <thrift/TApplicationException.h>
#include <thrift/TToString.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace HiveServer1DefinitionsTestScope
{
using namespace Apache::Hadoop::Hive;
using namespace Talvo::ProtocolTest;

namespace
{
    using Client = ThriftHiveClient;
    using Strings = std::vector<std::string>;
    using StringMap = std::map<std::string, std::string>;

    // What the void and one-way methods answer in place of a result type.
    constexpr uint8_t VOID = 0;

    // Ties an exception's field id in the result struct to the class name expected in the outcome.
    // The entry {2, "NoSuchObjectException"} makes ExceptionField write a struct at field 2, and
    // the call must then end in "threw NoSuchObjectException".
    struct Exception
    {
        // The same class sits under different ids in different methods, so the id belongs to the
        // method's declaration and not to the class.
        int16_t m_id;
        // Compared with the text that Outcome cuts out of what(), so it must be spelled exactly as
        // the exception prints its own class.
        const char* m_class;
    };

    // One row of the table, filled by position in Methods(): a member inserted or moved here
    // shifts the values of each row. m_isSecret comes last because it has a default, which lets
    // rows leave it out.
    struct Method
    {
        // Used in both directions: it is the name expected in the written call and the name put
        // into the scripted reply.
        const char* m_name;
        // Compared as a whole vector with the fields read back from the wire, so the order counts
        // as well as the ids and types.
        std::vector<WireField> m_arguments;
        uint8_t m_result;  // wire type of field 0, VOID for none
        // Kept in the order of declaration. When several exception fields arrive in one reply, the
        // first entry here is the one expected to be thrown.
        std::vector<Exception> m_exceptions;
        // Decides three things: whether a reply is scripted, which message type the call must
        // carry, and whether the reply tests skip the row.
        bool m_isOneway;
        // Calls the operation with empty and false arguments; returns the result as printed.
        std::function<std::string(Client&)> m_call;
        // The result prints as the mask.
        bool m_isSecret = false;
    };

    // Gives results of different types one comparable text. The expectations in ResultOf depend on
    // this format: true becomes "1", an empty list "[]" and an empty map "{}". Rows with a plain
    // string result return it directly instead.
    template <typename T>
    std::string Print(const T& in_value)
    {
        return apache::thrift::to_string(in_value);
    }

    // Names for the m_isOneway column, so that a row does not carry a bare true or false next to
    // its other values.
    constexpr bool ONEWAY = true;
    constexpr bool TWOWAY = false;

    // The field constants are named by a letter or type for the wire type and a number for the
    // field id, so {S1, S2, B3} reads as string 1, string 2, bool 3. A row must pick the constant
    // with the right id, since the id is compared too.
    const WireField S1{1, T_STRING}, S2{2, T_STRING}, S3{3, T_STRING}, S4{4, T_STRING}, S5{5, T_STRING};
    const WireField B2{2, T_BOOL}, B3{3, T_BOOL}, B4{4, T_BOOL}, B6{6, T_BOOL};
    const WireField L1{1, T_LIST}, L2{2, T_LIST}, L3{3, T_LIST}, L5{5, T_LIST}, L6{6, T_LIST};
    const WireField R1{1, T_STRUCT}, R2{2, T_STRUCT}, R3{3, T_STRUCT}, R4{4, T_STRUCT}, R5{5, T_STRUCT};
    const WireField I16_3{3, T_I16}, I16_4{4, T_I16};
    // Enumeration arguments use these as well, because an enumeration travels as a 32-bit integer:
    // the principal type of list_roles is I32_2.
    const WireField I32_1{1, T_I32}, I32_2{2, T_I32}, I32_3{3, T_I32}, I32_4{4, T_I32}, I32_5{5, T_I32};
    const WireField M3{3, T_MAP};

    // The trailing number is the field id in the result struct. MetaException needs three
    // constants because methods declare it at id 1, 2 or 3.
    const Exception ME1{1, "MetaException"}, ME2{2, "MetaException"}, ME3{3, "MetaException"};
    const Exception NSO1{1, "NoSuchObjectException"}, NSO2{2, "NoSuchObjectException"},
        NSO4{4, "NoSuchObjectException"};
    const Exception AE1{1, "AlreadyExistsException"}, AE2{2, "AlreadyExistsException"};
    const Exception IOb1{1, "InvalidObjectException"}, IOb2{2, "InvalidObjectException"},
        IOb3{3, "InvalidObjectException"}, IOb4{4, "InvalidObjectException"};
    const Exception IOp1{1, "InvalidOperationException"}, IOp2{2, "InvalidOperationException"};
    const Exception UT2{2, "UnknownTableException"}, UT4{4, "UnknownTableException"};
    const Exception UDB3{3, "UnknownDBException"};
    const Exception II3{3, "InvalidInputException"}, II4{4, "InvalidInputException"};
    const Exception CVS1{1, "ConfigValSecurityException"};
    const Exception UP5{5, "UnknownPartitionException"};
    const Exception IP6{6, "InvalidPartitionException"};
    const Exception HSE1{1, "HiveServerException"};

    // Lists shared by methods that declare the same exceptions under the same ids. Each list runs
    // in ascending id order, which the test of several exceptions in one reply relies on through
    // front().
    const std::vector<Exception> CREATE_EXC{AE1, IOb2, ME3};
    const std::vector<Exception> ADD_EXC{IOb1, AE2, ME3};
    // ME_NSO and NSO_ME hold the same two classes with their ids swapped. Using the wrong one in a
    // row fails the test: a struct at field 1 raises MetaException under the first list and
    // NoSuchObjectException under the second.
    const std::vector<Exception> ME_NSO{ME1, NSO2};
    const std::vector<Exception> NSO_ME{NSO1, ME2};
    const std::vector<Exception> IOP_ME{IOp1, ME2};
    const std::vector<Exception> ME_UT_UDB{ME1, UT2, UDB3};
    const std::vector<Exception> ME_IOP_UDB{ME1, IOp2, UDB3};
    const std::vector<Exception> EVENT_EXC{ME1, NSO2, UDB3, UT4, UP5, IP6};
    const std::vector<Exception> UPDATE_STATS_EXC{NSO1, IOb2, ME3, II4};
    const std::vector<Exception> GET_STATS_EXC{NSO1, ME2, II3, IOb4};
    const std::vector<Exception> DELETE_STATS_EXC{NSO1, ME2, IOb3, II4};

    // Built on the first call and shared by the tests after that, which is why it is handed out as
    // a const reference. The lambdas capture nothing, so a row can be called many times on
    // different clients without one call affecting the next.
    const std::vector<Method>& Methods()
    {
        // Columns are name, arguments, result type, exceptions, direction and call. A call without
        // a result returns an empty string, so its outcome reads "returned " with nothing after
        // it. Argument values hardly matter here, as the table test compares ids and types;
        // ArgumentsTravelUnchanged looks at values. A new operation needs a row here and a new
        // total in the count test.
        static const std::vector<Method> methods = {
            // service status
            {"getName", {}, T_STRING, {}, TWOWAY, [](Client& c) { std::string r; c.getName(r); return r; }},
            {"getVersion", {}, T_STRING, {}, TWOWAY, [](Client& c) { std::string r; c.getVersion(r); return r; }},
            {"getStatus", {}, T_I32, {}, TWOWAY, [](Client& c) { return Print(c.getStatus()); }},
            {"getStatusDetails", {}, T_STRING, {}, TWOWAY,
             [](Client& c) { std::string r; c.getStatusDetails(r); return r; }},
            {"getCounters", {}, T_MAP, {}, TWOWAY,
             [](Client& c) { std::map<std::string, int64_t> r; c.getCounters(r); return Print(r); }},
            {"getCounter", {S1}, T_I64, {}, TWOWAY, [](Client& c) { return Print(c.getCounter("")); }},
            {"setOption", {S1, S2}, VOID, {}, TWOWAY, [](Client& c) { c.setOption("", ""); return std::string(); }},
            {"getOption", {S1}, T_STRING, {}, TWOWAY, [](Client& c) { std::string r; c.getOption(r, ""); return r; }},
            {"getOptions", {}, T_MAP, {}, TWOWAY, [](Client& c) { StringMap r; c.getOptions(r); return Print(r); }},
            {"getCpuProfile", {I32_1}, T_STRING, {}, TWOWAY,
             [](Client& c) { std::string r; c.getCpuProfile(r, 0); return r; }},
            {"aliveSince", {}, T_I64, {}, TWOWAY, [](Client& c) { return Print(c.aliveSince()); }},
            {"reinitialize", {}, VOID, {}, ONEWAY, [](Client& c) { c.reinitialize(); return std::string(); }},
            {"shutdown", {}, VOID, {}, ONEWAY, [](Client& c) { c.shutdown(); return std::string(); }},
            // metastore: databases, types and schemas
            {"create_database", {R1}, VOID, CREATE_EXC, TWOWAY,
             [](Client& c) { c.create_database(Database()); return std::string(); }},
            {"get_database", {S1}, T_STRUCT, NSO_ME, TWOWAY,
             [](Client& c) { Database r; c.get_database(r, ""); return Print(r); }},
            {"drop_database", {S1, B2, B3}, VOID, {NSO1, IOp2, ME3}, TWOWAY,
             [](Client& c) { c.drop_database("", false, false); return std::string(); }},
            {"get_databases", {S1}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) { Strings r; c.get_databases(r, ""); return Print(r); }},
            {"get_all_databases", {}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) { Strings r; c.get_all_databases(r); return Print(r); }},
            {"alter_database", {S1, R2}, VOID, ME_NSO, TWOWAY,
             [](Client& c) { c.alter_database("", Database()); return std::string(); }},
            {"get_type", {S1}, T_STRUCT, ME_NSO, TWOWAY, [](Client& c) { Type r; c.get_type(r, ""); return Print(r); }},
            {"create_type", {R1}, T_BOOL, CREATE_EXC, TWOWAY, [](Client& c) { return Print(c.create_type(Type())); }},
            {"drop_type", {S1}, T_BOOL, ME_NSO, TWOWAY, [](Client& c) { return Print(c.drop_type("")); }},
            {"get_type_all", {S1}, T_MAP, {ME1}, TWOWAY,
             [](Client& c) { std::map<std::string, Type> r; c.get_type_all(r, ""); return Print(r); }},
            {"get_fields", {S1, S2}, T_LIST, ME_UT_UDB, TWOWAY,
             [](Client& c) { std::vector<FieldSchema> r; c.get_fields(r, "", ""); return Print(r); }},
            {"get_schema", {S1, S2}, T_LIST, ME_UT_UDB, TWOWAY,
             [](Client& c) { std::vector<FieldSchema> r; c.get_schema(r, "", ""); return Print(r); }},
            // metastore: tables
            {"create_table", {R1}, VOID, {AE1, IOb2, ME3, NSO4}, TWOWAY,
             [](Client& c) { c.create_table(Table()); return std::string(); }},
            {"create_table_with_environment_context", {R1, R2}, VOID, {AE1, IOb2, ME3, NSO4}, TWOWAY,
             [](Client& c) { c.create_table_with_environment_context(Table(), EnvironmentContext()); return std::string(); }},
            {"drop_table", {S1, S2, B3}, VOID, NSO_ME, TWOWAY,
             [](Client& c) { c.drop_table("", "", false); return std::string(); }},
            {"drop_table_with_environment_context", {S1, S2, B3, R4}, VOID, NSO_ME, TWOWAY,
             [](Client& c) {
                 c.drop_table_with_environment_context("", "", false, EnvironmentContext());
                 return std::string();
             }},
            {"get_tables", {S1, S2}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) { Strings r; c.get_tables(r, "", ""); return Print(r); }},
            {"get_all_tables", {S1}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) { Strings r; c.get_all_tables(r, ""); return Print(r); }},
            {"get_table", {S1, S2}, T_STRUCT, ME_NSO, TWOWAY,
             [](Client& c) { Table r; c.get_table(r, "", ""); return Print(r); }},
            {"get_table_objects_by_name", {S1, L2}, T_LIST, ME_IOP_UDB, TWOWAY,
             [](Client& c) { std::vector<Table> r; c.get_table_objects_by_name(r, "", Strings()); return Print(r); }},
            {"get_table_names_by_filter", {S1, S2, I16_3}, T_LIST, ME_IOP_UDB, TWOWAY,
             [](Client& c) { Strings r; c.get_table_names_by_filter(r, "", "", 0); return Print(r); }},
            {"alter_table", {S1, S2, R3}, VOID, IOP_ME, TWOWAY,
             [](Client& c) { c.alter_table("", "", Table()); return std::string(); }},
            {"alter_table_with_environment_context", {S1, S2, R3, R4}, VOID, IOP_ME, TWOWAY,
             [](Client& c) {
                 c.alter_table_with_environment_context("", "", Table(), EnvironmentContext());
                 return std::string();
             }},
            // metastore: writing partitions
            {"add_partition", {R1}, T_STRUCT, ADD_EXC, TWOWAY,
             [](Client& c) { Partition r; c.add_partition(r, Partition()); return Print(r); }},
            {"add_partition_with_environment_context", {R1, R2}, T_STRUCT, ADD_EXC, TWOWAY,
             [](Client& c) {
                 Partition r;
                 c.add_partition_with_environment_context(r, Partition(), EnvironmentContext());
                 return Print(r);
             }},
            {"add_partitions", {L1}, T_I32, ADD_EXC, TWOWAY,
             [](Client& c) { return Print(c.add_partitions(std::vector<Partition>())); }},
            {"append_partition", {S1, S2, L3}, T_STRUCT, ADD_EXC, TWOWAY,
             [](Client& c) { Partition r; c.append_partition(r, "", "", Strings()); return Print(r); }},
            {"append_partition_with_environment_context", {S1, S2, L3, R4}, T_STRUCT, ADD_EXC, TWOWAY,
             [](Client& c) {
                 Partition r;
                 c.append_partition_with_environment_context(r, "", "", Strings(), EnvironmentContext());
                 return Print(r);
             }},
            {"append_partition_by_name", {S1, S2, S3}, T_STRUCT, ADD_EXC, TWOWAY,
             [](Client& c) { Partition r; c.append_partition_by_name(r, "", "", ""); return Print(r); }},
            {"append_partition_by_name_with_environment_context", {S1, S2, S3, R4}, T_STRUCT, ADD_EXC, TWOWAY,
             [](Client& c) {
                 Partition r;
                 c.append_partition_by_name_with_environment_context(r, "", "", "", EnvironmentContext());
                 return Print(r);
             }},
            {"drop_partition", {S1, S2, L3, B4}, T_BOOL, NSO_ME, TWOWAY,
             [](Client& c) { return Print(c.drop_partition("", "", Strings(), false)); }},
            {"drop_partition_with_environment_context", {S1, S2, L3, B4, R5}, T_BOOL, NSO_ME, TWOWAY,
             [](Client& c) {
                 return Print(c.drop_partition_with_environment_context("", "", Strings(), false, EnvironmentContext()));
             }},
            {"drop_partition_by_name", {S1, S2, S3, B4}, T_BOOL, NSO_ME, TWOWAY,
             [](Client& c) { return Print(c.drop_partition_by_name("", "", "", false)); }},
            {"drop_partition_by_name_with_environment_context", {S1, S2, S3, B4, R5}, T_BOOL, NSO_ME, TWOWAY,
             [](Client& c) {
                 return Print(c.drop_partition_by_name_with_environment_context("", "", "", false, EnvironmentContext()));
             }},
            // metastore: reading partitions
            {"get_partition", {S1, S2, L3}, T_STRUCT, ME_NSO, TWOWAY,
             [](Client& c) { Partition r; c.get_partition(r, "", "", Strings()); return Print(r); }},
            {"get_partition_with_auth", {S1, S2, L3, S4, L5}, T_STRUCT, ME_NSO, TWOWAY,
             [](Client& c) { Partition r; c.get_partition_with_auth(r, "", "", Strings(), "", Strings()); return Print(r); }},
            {"get_partition_by_name", {S1, S2, S3}, T_STRUCT, ME_NSO, TWOWAY,
             [](Client& c) { Partition r; c.get_partition_by_name(r, "", "", ""); return Print(r); }},
            {"get_partitions", {S1, S2, I16_3}, T_LIST, NSO_ME, TWOWAY,
             [](Client& c) { std::vector<Partition> r; c.get_partitions(r, "", "", 0); return Print(r); }},
            {"get_partitions_with_auth", {S1, S2, I16_3, S4, L5}, T_LIST, NSO_ME, TWOWAY,
             [](Client& c) {
                 std::vector<Partition> r;
                 c.get_partitions_with_auth(r, "", "", 0, "", Strings());
                 return Print(r);
             }},
            {"get_partition_names", {S1, S2, I16_3}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) { Strings r; c.get_partition_names(r, "", "", 0); return Print(r); }},
            {"get_partitions_ps", {S1, S2, L3, I16_4}, T_LIST, ME_NSO, TWOWAY,
             [](Client& c) { std::vector<Partition> r; c.get_partitions_ps(r, "", "", Strings(), 0); return Print(r); }},
            {"get_partitions_ps_with_auth", {S1, S2, L3, I16_4, S5, L6}, T_LIST, NSO_ME, TWOWAY,
             [](Client& c) {
                 std::vector<Partition> r;
                 c.get_partitions_ps_with_auth(r, "", "", Strings(), 0, "", Strings());
                 return Print(r);
             }},
            {"get_partition_names_ps", {S1, S2, L3, I16_4}, T_LIST, ME_NSO, TWOWAY,
             [](Client& c) { Strings r; c.get_partition_names_ps(r, "", "", Strings(), 0); return Print(r); }},
            {"get_partitions_by_filter", {S1, S2, S3, I16_4}, T_LIST, ME_NSO, TWOWAY,
             [](Client& c) { std::vector<Partition> r; c.get_partitions_by_filter(r, "", "", "", 0); return Print(r); }},
            {"get_partitions_by_names", {S1, S2, L3}, T_LIST, ME_NSO, TWOWAY,
             [](Client& c) { std::vector<Partition> r; c.get_partitions_by_names(r, "", "", Strings()); return Print(r); }},
            // metastore: altering and renaming partitions
            {"alter_partition", {S1, S2, R3}, VOID, IOP_ME, TWOWAY,
             [](Client& c) { c.alter_partition("", "", Partition()); return std::string(); }},
            {"alter_partitions", {S1, S2, L3}, VOID, IOP_ME, TWOWAY,
             [](Client& c) { c.alter_partitions("", "", std::vector<Partition>()); return std::string(); }},
            {"alter_partition_with_environment_context", {S1, S2, R3, R4}, VOID, IOP_ME, TWOWAY,
             [](Client& c) {
                 c.alter_partition_with_environment_context("", "", Partition(), EnvironmentContext());
                 return std::string();
             }},
            {"rename_partition", {S1, S2, L3, R4}, VOID, IOP_ME, TWOWAY,
             [](Client& c) { c.rename_partition("", "", Strings(), Partition()); return std::string(); }},
            // metastore: partition names, configuration values and partition events
            {"partition_name_has_valid_characters", {L1, B2}, T_BOOL, {ME1}, TWOWAY,
             [](Client& c) { return Print(c.partition_name_has_valid_characters(Strings(), false)); }},
            {"get_config_value", {S1, S2}, T_STRING, {CVS1}, TWOWAY,
             [](Client& c) { std::string r; c.get_config_value(r, "", ""); return r; }},
            {"partition_name_to_vals", {S1}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) { Strings r; c.partition_name_to_vals(r, ""); return Print(r); }},
            {"partition_name_to_spec", {S1}, T_MAP, {ME1}, TWOWAY,
             [](Client& c) { StringMap r; c.partition_name_to_spec(r, ""); return Print(r); }},
            {"markPartitionForEvent", {S1, S2, M3, I32_4}, VOID, EVENT_EXC, TWOWAY,
             [](Client& c) {
                 // The event type has no empty value to pass, so a named enumerator stands in; on
                 // the wire it is the I32 at field 4.
                 c.markPartitionForEvent("", "", StringMap(), PartitionEventType::LOAD_DONE);
                 return std::string();
             }},
            {"isPartitionMarkedForEvent", {S1, S2, M3, I32_4}, T_BOOL, EVENT_EXC, TWOWAY,
             [](Client& c) {
                 return Print(c.isPartitionMarkedForEvent("", "", StringMap(), PartitionEventType::LOAD_DONE));
             }},
            // metastore: indexes and column statistics
            {"add_index", {R1, R2}, T_STRUCT, ADD_EXC, TWOWAY,
             [](Client& c) { Index r; c.add_index(r, Index(), Table()); return Print(r); }},
            {"alter_index", {S1, S2, S3, R4}, VOID, IOP_ME, TWOWAY,
             [](Client& c) { c.alter_index("", "", "", Index()); return std::string(); }},
            {"drop_index_by_name", {S1, S2, S3, B4}, T_BOOL, NSO_ME, TWOWAY,
             [](Client& c) { return Print(c.drop_index_by_name("", "", "", false)); }},
            {"get_index_by_name", {S1, S2, S3}, T_STRUCT, ME_NSO, TWOWAY,
             [](Client& c) { Index r; c.get_index_by_name(r, "", "", ""); return Print(r); }},
            {"get_indexes", {S1, S2, I16_3}, T_LIST, NSO_ME, TWOWAY,
             [](Client& c) { std::vector<Index> r; c.get_indexes(r, "", "", 0); return Print(r); }},
            {"get_index_names", {S1, S2, I16_3}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) { Strings r; c.get_index_names(r, "", "", 0); return Print(r); }},
            {"update_table_column_statistics", {R1}, T_BOOL, UPDATE_STATS_EXC, TWOWAY,
             [](Client& c) { return Print(c.update_table_column_statistics(ColumnStatistics())); }},
            {"update_partition_column_statistics", {R1}, T_BOOL, UPDATE_STATS_EXC, TWOWAY,
             [](Client& c) { return Print(c.update_partition_column_statistics(ColumnStatistics())); }},
            {"get_table_column_statistics", {S1, S2, S3}, T_STRUCT, GET_STATS_EXC, TWOWAY,
             [](Client& c) { ColumnStatistics r; c.get_table_column_statistics(r, "", "", ""); return Print(r); }},
            {"get_partition_column_statistics", {S1, S2, S3, S4}, T_STRUCT, GET_STATS_EXC, TWOWAY,
             [](Client& c) {
                 ColumnStatistics r;
                 c.get_partition_column_statistics(r, "", "", "", "");
                 return Print(r);
             }},
            {"delete_partition_column_statistics", {S1, S2, S3, S4}, T_BOOL, DELETE_STATS_EXC, TWOWAY,
             [](Client& c) { return Print(c.delete_partition_column_statistics("", "", "", "")); }},
            {"delete_table_column_statistics", {S1, S2, S3}, T_BOOL, DELETE_STATS_EXC, TWOWAY,
             [](Client& c) { return Print(c.delete_table_column_statistics("", "", "")); }},
            // metastore: roles, privileges, user identity and delegation tokens
            {"create_role", {R1}, T_BOOL, {ME1}, TWOWAY, [](Client& c) { return Print(c.create_role(Role())); }},
            {"drop_role", {S1}, T_BOOL, {ME1}, TWOWAY, [](Client& c) { return Print(c.drop_role("")); }},
            {"get_role_names", {}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) { Strings r; c.get_role_names(r); return Print(r); }},
            {"grant_role", {S1, S2, I32_3, S4, I32_5, B6}, T_BOOL, {ME1}, TWOWAY,
             [](Client& c) {
                 // The two principal types are the I32 fields 3 and 5, with the string between
                 // them at field 4. Swapping a string and an enumeration in the declaration would
                 // show up as a type mismatch at those ids.
                 return Print(c.grant_role("", "", PrincipalType::USER, "", PrincipalType::USER, false));
             }},
            {"revoke_role", {S1, S2, I32_3}, T_BOOL, {ME1}, TWOWAY,
             [](Client& c) { return Print(c.revoke_role("", "", PrincipalType::USER)); }},
            {"list_roles", {S1, I32_2}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) { std::vector<Role> r; c.list_roles(r, "", PrincipalType::USER); return Print(r); }},
            {"get_privilege_set", {R1, S2, L3}, T_STRUCT, {ME1}, TWOWAY,
             [](Client& c) {
                 PrincipalPrivilegeSet r;
                 c.get_privilege_set(r, HiveObjectRef(), "", Strings());
                 return Print(r);
             }},
            {"list_privileges", {S1, I32_2, R3}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) {
                 std::vector<HiveObjectPrivilege> r;
                 c.list_privileges(r, "", PrincipalType::USER, HiveObjectRef());
                 return Print(r);
             }},
            {"grant_privileges", {R1}, T_BOOL, {ME1}, TWOWAY,
             [](Client& c) { return Print(c.grant_privileges(PrivilegeBag())); }},
            {"revoke_privileges", {R1}, T_BOOL, {ME1}, TWOWAY,
             [](Client& c) { return Print(c.revoke_privileges(PrivilegeBag())); }},
            {"set_ugi", {S1, L2}, T_LIST, {ME1}, TWOWAY,
             [](Client& c) { Strings r; c.set_ugi(r, "", Strings()); return Print(r); }},
            {"get_delegation_token", {S1, S2}, T_STRING, {ME1}, TWOWAY,
             [](Client& c) { TMaskedString r; c.get_delegation_token(r, "", ""); return Print(r); }, true},
            {"renew_delegation_token", {S1}, T_I64, {ME1}, TWOWAY,
             [](Client& c) { return Print(c.renew_delegation_token(TMaskedString())); }},
            {"cancel_delegation_token", {S1}, VOID, {ME1}, TWOWAY,
             [](Client& c) { c.cancel_delegation_token(TMaskedString()); return std::string(); }},
            // HiveServer1
            {"execute", {S1}, VOID, {HSE1}, TWOWAY, [](Client& c) { c.execute(""); return std::string(); }},
            {"fetchOne", {}, T_STRING, {HSE1}, TWOWAY, [](Client& c) { std::string r; c.fetchOne(r); return r; }},
            {"fetchN", {I32_1}, T_LIST, {HSE1}, TWOWAY, [](Client& c) { Strings r; c.fetchN(r, 0); return Print(r); }},
            {"fetchAll", {}, T_LIST, {HSE1}, TWOWAY, [](Client& c) { Strings r; c.fetchAll(r); return Print(r); }},
            {"getSchema", {}, T_STRUCT, {HSE1}, TWOWAY, [](Client& c) { Schema r; c.getSchema(r); return Print(r); }},
            {"getThriftSchema", {}, T_STRUCT, {HSE1}, TWOWAY,
             [](Client& c) { Schema r; c.getThriftSchema(r); return Print(r); }},
            {"getClusterStatus", {}, T_STRUCT, {HSE1}, TWOWAY,
             [](Client& c) { HiveClusterStatus r; c.getClusterStatus(r); return Print(r); }},
            {"getQueryPlan", {}, T_STRUCT, {HSE1}, TWOWAY,
             [](Client& c) { QueryPlan r; c.getQueryPlan(r); return Print(r); }},
            {"clean", {}, VOID, {}, TWOWAY, [](Client& c) { c.clean(); return std::string(); }},
        };
        return methods;
    }

    // One client over a step-guarded protocol on a scripted transport.
    struct Connection
    {
        // in_replies may hold several replies joined together; they are consumed from the front as
        // calls are made. The default is an empty script, on which a read of a reply fails.
        explicit Connection(const std::string& in_replies = "")
            : m_transport(std::make_shared<ScriptedTransport>(in_replies)),
              m_protocol(Talvo::Protocol::BoundedBinaryProtocol::MakeHiveServer1(m_transport)),
              m_client(m_protocol)
        {
        }

        // The declaration order matters: members are initialised in this order, and the protocol
        // is made from the transport and the client from the protocol. Keeping the first two here
        // lets tests look at the written bytes, the unread rest and the state of the protocol
        // after a call.
        std::shared_ptr<ScriptedTransport> m_transport;
        std::shared_ptr<Talvo::Protocol::BoundedBinaryProtocol> m_protocol;
        Client m_client;
    };

    // A reply message around result fields (without the closing stop).
    std::string Reply(const std::string& in_name, const std::string& in_fields, int32_t in_seqid = 0)
    {
        // The first word joins the Thrift binary protocol version in its high half with the
        // message type in its low byte, 2 for a reply. The literal does not fit a signed 32-bit
        // integer, hence the cast. in_fields must be complete fields without a closing stop, since
        // Stop() here ends the result struct. Reply("fetchN", "") is 4 + (4 + 6) + 4 + 1 = 19
        // bytes.
        return Wire().I32(static_cast<int32_t>(0x80010002)).Str(in_name).I32(in_seqid).Raw(in_fields).Stop().Bytes();
    }

    // Field 0 holding a small value of the wire type, and how the operation prints it.
    struct ResultValue
    {
        // A whole field with its header, ready to be passed to Reply or joined to exception
        // fields.
        std::string m_field;
        std::string m_printed;  // empty: not compared (records print their whole shape)
    };

    // Takes the wire type from a row's m_result. VOID has no case, and the reply test leaves void
    // methods before it asks for one. A result type without its own case falls to the default and
    // would be given a struct, so a new type in the table needs a case here.
    ResultValue ResultOf(uint8_t in_type)
    {
        switch (in_type)
        {
            case T_STRING: return {Wire().Field(T_STRING, 0).Str("v").Bytes(), "v"};
            case T_BOOL: return {Wire().Field(T_BOOL, 0).Bool(true).Bytes(), "1"};
            case T_I32: return {Wire().Field(T_I32, 0).I32(7).Bytes(), "7"};
            // A negative value shows that the sign survives the trip through all eight bytes.
            case T_I64: return {Wire().Field(T_I64, 0).I64(-7).Bytes(), "-7"};
            // The list is declared as strings but serves rows whose elements are records too, such
            // as get_partitions. With a count of 0 no element is read, so the one value fits each
            // list result in the table. The empty map below works the same way for getCounters and
            // get_type_all.
            case T_LIST: return {Wire().Field(T_LIST, 0).List(T_STRING, 0).Bytes(), "[]"};
            case T_MAP: return {Wire().Field(T_MAP, 0).Map(T_STRING, T_STRING, 0).Bytes(), "{}"};
            // The Stop() ends an empty record, not the result struct, which Reply closes itself.
            // The printed text stays empty, so the caller checks just that the call returned.
            default: return {Wire().Field(T_STRUCT, 0).Stop().Bytes(), ""};
        }
    }

    std::string ExceptionField(const Exception& in_exception)
    {
        // The inner Stop() ends the exception struct, so several of these fields can be joined
        // before Reply closes the whole. For ME1 it is 3 bytes of struct header, 3 of string
        // header, 4 of length, 1 for "m" and 1 stop: 12 bytes.
        return Wire().Field(T_STRUCT, in_exception.m_id).Field(T_STRING, 1).Str("m").Stop().Bytes();
    }

    // What a call ended in: "returned <printed>", "missing: <text>", "threw <class>" or "other: <text>".
    std::string Outcome(const Method& in_method, const std::string& in_reply)
    {
        // A fresh connection for each reply, so that nothing left over from one case can reach the
        // next.
        Connection connection(in_reply);
        std::string outcome;
        try
        {
            // If the call throws, the assignment does not happen and one of the handlers below
            // sets the outcome. This handler order is needed: TApplicationException derives from
            // TException and would be swallowed by the general handler if that came first.
            outcome = "returned " + in_method.m_call(connection.m_client);
        }
        catch (const apache::thrift::TApplicationException& e)
        {
            // A reply without a result is told apart by its type code, not its text. Other
            // application exceptions, such as one sent by the server, become "other: " with their
            // message.
            outcome = (apache::thrift::TApplicationException::MISSING_RESULT == e.getType())
                ? std::string("missing: ") + e.what()
                : std::string("other: ") + e.what();
        }
        catch (const apache::thrift::TException& e)
        {
            // A declared exception prints its class first.
            const std::string prefix = "TException - service has thrown: ";
            // rfind with position 0 tests whether the text starts with the prefix. For a text
            // beginning "TException - service has thrown: MetaException(", the prefix is 33
            // characters and the bracket is at 46, so 46 - 33 = 13 characters are cut out and the
            // outcome is "threw MetaException". A text without the prefix is kept whole as "other:
            // ".
            const std::string text = e.what();
            outcome = (0 == text.rfind(prefix, 0)) ? "threw " + text.substr(prefix.size(), text.find('(') - prefix.size())
                                                   : "other: " + text;
        }
        // Every one of these replies is read whole: the connection stays in step.
        EXPECT_TRUE(connection.m_protocol->IsUsable()) << outcome;
        // Zero unread bytes shows that skipped fields were consumed to their end and not just
        // ignored. This uses EXPECT because the fatal ASSERT macros need a function returning
        // void; the outcome is streamed to show which reply failed.
        EXPECT_EQ(0u, connection.m_transport->Unread()) << outcome;
        return outcome;
    }

    // The other table tests loop over Methods() and would still pass, covering less, if a row were
    // lost. The fixed totals turn a lost row into a failure.
    TEST(HiveServer1Definitions, TheTableHoldsEveryOperationOfTheClient)
    {
        size_t oneway = 0;
        for (const Method& method : Methods())
        {
            oneway += method.m_isOneway ? 1 : 0;
        }
        EXPECT_EQ(103u, Methods().size());
        // The two are reinitialize and shutdown.
        EXPECT_EQ(2u, oneway);
    }

    // Checks the sending side. Empty strings, empty containers, zero and false must still be
    // written as fields: drop_table called with "", "" and false has to produce string 1, string 2
    // and bool 3. A client that left out default values would fail here.
    TEST(HiveServer1Definitions, EachCallWritesItsNameAndEveryArgumentInIdOrder)
    {
        for (const Method& method : Methods())
        {
            SCOPED_TRACE(method.m_name);
            // One-way calls get no reply: any read would fail on the empty script.
            Connection connection(method.m_isOneway ? "" : Reply(method.m_name, ""));
            try
            {
                // The returned text is dropped. A void method returns normally on the empty reply,
                // while one with a result throws the exception caught below; in both cases the
                // call has already been written.
                method.m_call(connection.m_client);
            }
            catch (const apache::thrift::TApplicationException&)
            {
                // The empty reply is a missing result; only the call matters here.
            }
            const WireMessage call = ReadMessage(connection.m_transport->Written());
            EXPECT_EQ(method.m_name, call.m_name);
            // Thrift message types: 1 is a call that expects a reply, 4 a one-way call.
            EXPECT_EQ(method.m_isOneway ? 4 : 1, call.m_type);
            EXPECT_EQ(0, call.m_seqid);
            // Compares ids and wire types in the order they were written, so two fields that
            // change places fail even if both are present.
            EXPECT_EQ(method.m_arguments, call.m_fields);
            // Nothing may follow the argument struct, or the next message on the connection would
            // start at the wrong byte.
            EXPECT_EQ(0u, call.m_trailing);
            EXPECT_TRUE(connection.m_protocol->IsUsable());
        }
    }

    // Runs each two-way method through the replies a server could send. Each expectation is a text
    // from Outcome, which also checks that the reply was read whole and the protocol is still
    // usable.
    TEST(HiveServer1Definitions, EachKindOfReplyEndsTheCallAsItsMethodDeclares)
    {
        for (const Method& method : Methods())
        {
            if (method.m_isOneway)
            {
                // A one-way call reads nothing, so a scripted reply would stay unread and fail the
                // check in Outcome.
                continue;
            }
            SCOPED_TRACE(method.m_name);
            const std::string name = method.m_name;
            const bool isVoid = (VOID == method.m_result);
            // The outcome when no known field arrives. For a void method this is plain success, as
            // it has no result to miss; for fetchAll it is "missing: fetchAll failed: unknown
            // result".
            const std::string missing = isVoid ? "returned " : "missing: " + name + " failed: unknown result";
            EXPECT_EQ(missing, Outcome(method, Reply(name, "")));
            // An unknown id, negative or large, and field 0 of a wire type no result has are skipped.
            EXPECT_EQ(missing, Outcome(method, Reply(name, Wire().Field(T_I32, 99).I32(1).Field(T_I32, -1).I32(1).Bytes())));
            // I64(0) supplies the eight bytes of a double's body. The skip must consume exactly
            // that many to find the stop byte behind them.
            EXPECT_EQ(missing, Outcome(method, Reply(name, Wire().Field(T_DOUBLE, 0).I64(0).Bytes())));
            std::string allExceptions;
            for (const Exception& exception : method.m_exceptions)
            {
                SCOPED_TRACE(exception.m_id);
                // The exception arrives alone here, which ties each id to its class.
                EXPECT_EQ(std::string("threw ") + exception.m_class, Outcome(method, Reply(name, ExceptionField(exception))));
                // An exception field of another wire type is skipped.
                EXPECT_EQ(missing, Outcome(method, Reply(name, Wire().Field(T_STRING, exception.m_id).Str("m").Bytes())));
                // Each field is put in front of the earlier ones, so they arrive in reverse. For
                // {ME1, NSO2} the reply holds field 2 and then field 1, yet MetaException is
                // expected: the declared order decides, not the order of arrival.
                allExceptions = ExceptionField(exception) + allExceptions;
            }
            // front() on an empty vector is undefined, and some methods, such as getName, declare
            // no exceptions.
            if (!method.m_exceptions.empty())
            {
                EXPECT_EQ(std::string("threw ") + method.m_exceptions.front().m_class,
                          Outcome(method, Reply(name, allExceptions)));
            }
            if (isVoid)
            {
                // A void method's result has no field 0: whatever arrives there is skipped.
                EXPECT_EQ("returned ", Outcome(method, Reply(name, ResultOf(T_STRING).m_field, 5)));
                // Leaves before ResultOf(method.m_result), which has no value for VOID.
                continue;
            }
            const ResultValue value = ResultOf(method.m_result);
            const std::string returned = Outcome(method, Reply(name, value.m_field));
            // The reply for a secret result carries "v" like other strings, but the printed form
            // must be the mask. Comparing with the mask shows that the token does not reach
            // printed text.
            const std::string printed = method.m_isSecret ? Talvo::Protocol::SECRET_MASK : value.m_printed;
            if (!printed.empty())
            {
                EXPECT_EQ("returned " + printed, returned);
            }
            // Covers the records, whose printed text was not compared above: whatever their shape,
            // the call must have returned and not thrown.
            EXPECT_EQ(0u, returned.rfind("returned ", 0)) << returned;
            // A result wins over an exception, and any sequence id is taken.
            EXPECT_EQ(returned, Outcome(method, Reply(name, allExceptions + value.m_field)));
            // The largest signed 32-bit number, far from the 0 that the call itself carried.
            EXPECT_EQ(returned, Outcome(method, Reply(name, value.m_field, 0x7fffffff)));
            // Field 0 of another wire type than the result's is skipped.
            const uint8_t other = (T_I32 == method.m_result) ? T_I64 : T_I32;
            // The body must have the size of the type it claims: 4 zero bytes for I32, 8 for I64.
            // getStatus returns an I32, so it is sent an I64 at field 0; fetchN returns a list and
            // is sent an I32. The string is built from a count because a literal of zero bytes
            // would convert to an empty string.
            EXPECT_EQ(missing, Outcome(method, Reply(name, Wire().Field(other, 0).Raw(std::string(other == T_I32 ? 4 : 8, '\0')).Bytes())));
        }
    }

    // The bytes of the argument struct after the call's header.
    std::string Arguments(const std::string& in_call)
    {
        // Reads past the version word, the name and the sequence id, then takes the header length
        // from what is left. fetchN(r, -1) writes 26 bytes; 8 remain after the header, so the
        // arguments start at 26 - 8 = 18. The stop byte is part of the result.
        WireReader reader(in_call);
        reader.I32();
        reader.Str();
        reader.I32();
        const size_t header = in_call.size() - reader.Remaining();
        return in_call.substr(header);
    }

    // Arguments go out as the caller gave them: no bound, no default, map entries in key order.
    TEST(HiveServer1Definitions, ArgumentsTravelUnchanged)
    {
        // Unlike a table row, a case holds the expected bytes of the whole argument struct, stop
        // included, and a call whose result is thrown away.
        struct Case
        {
            const char* m_name;
            std::function<void(Client&)> m_call;
            std::string m_arguments;
        };
        // Holds a two-byte character, quotes, a comment marker, a tab and a line break, so
        // trimming, escaping or re-encoding would change the bytes. The length on the wire counts
        // bytes: 20 here, for 19 characters.
        const std::string statement = "SELECT '\xc3\xa9', 1 -- \t\n";
        // The values are chosen to be visible on the wire: -1 shows the sign of a 32-bit and a
        // 16-bit count, and false followed by true in drop_database shows that the two flags do
        // not change places.
        const Case cases[] = {
            {"execute", [&](Client& c) { c.execute(statement); }, Wire().Field(T_STRING, 1).Str(statement).Stop().Bytes()},
            {"fetchN", [](Client& c) { Strings r; c.fetchN(r, -1); }, Wire().Field(T_I32, 1).I32(-1).Stop().Bytes()},
            {"get_schema", [](Client& c) { std::vector<FieldSchema> r; c.get_schema(r, "db", "t"); },
             Wire().Field(T_STRING, 1).Str("db").Field(T_STRING, 2).Str("t").Stop().Bytes()},
            {"get_table_names_by_filter", [](Client& c) { Strings r; c.get_table_names_by_filter(r, "d", "f", -1); },
             Wire().Field(T_STRING, 1).Str("d").Field(T_STRING, 2).Str("f").Field(T_I16, 3).I16(-1).Stop().Bytes()},
            {"drop_database", [](Client& c) { c.drop_database("d", false, true); },
             Wire().Field(T_STRING, 1).Str("d").Field(T_BOOL, 2).Bool(false).Field(T_BOOL, 3).Bool(true).Stop().Bytes()},
            {"markPartitionForEvent",
             [](Client& c) {
                 // The map is given as b, a but expected as a, b, since std::map iterates in key
                 // order. The cast passes a bare 9 through the enumeration parameter, and the
                 // expected bytes carry the same 9. In the next case the list keeps the caller's
                 // order, y before x.
                 c.markPartitionForEvent("d", "t", {{"b", "2"}, {"a", "1"}}, static_cast<PartitionEventType::type>(9));
             },
             Wire().Field(T_STRING, 1).Str("d").Field(T_STRING, 2).Str("t").Field(T_MAP, 3).Map(T_STRING, T_STRING, 2)
                 .Str("a").Str("1").Str("b").Str("2").Field(T_I32, 4).I32(9).Stop().Bytes()},
            {"get_partitions_by_names", [](Client& c) { std::vector<Partition> r; c.get_partitions_by_names(r, "", "", {"y", "x"}); },
             Wire().Field(T_STRING, 1).Str("").Field(T_STRING, 2).Str("").Field(T_LIST, 3).List(T_STRING, 2).Str("y").Str("x")
                 .Stop().Bytes()},
            {"renew_delegation_token", [](Client& c) { c.renew_delegation_token(TMaskedString("tok")); },
             Wire().Field(T_STRING, 1).Str("tok").Stop().Bytes()},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            Connection connection(Reply(c.m_name, ""));
            // The reply has no result, so the methods that return one throw after the call is
            // written. The written bytes are all that this test compares.
            try
            {
                c.m_call(connection.m_client);
            }
            catch (const apache::thrift::TApplicationException&)
            {
            }
            // Compared as hex so that a failure shows zero bytes and control characters in
            // readable form.
            EXPECT_EQ(Hex(c.m_arguments), Hex(Arguments(connection.m_transport->Written())));
        }
    }

    // A container result replaces what the caller's container held; a reply without a result
    // leaves it as it was.
    TEST(HiveServer1Definitions, ResultsReplaceTheCallersValueOnlyWhenTheyArrive)
    {
        // Four replies on one connection, read front to back, so the calls below must be made in
        // this same order. The second is an exception, and the third still being readable shows
        // that the exception left the connection in step.
        Connection connection(Reply("fetchN", Wire().Field(T_LIST, 0).List(T_STRING, 0).Bytes()) +
                              Reply("get_all_databases", ExceptionField(ME1)) +
                              Reply("get_all_databases", Wire().Field(T_LIST, 0).List(T_STRING, 2).Str("b").Str("a").Bytes()) +
                              Reply("getSchema", Wire().Field(T_STRUCT, 0).Field(T_LIST, 1).List(T_STRUCT, 0).Stop().Bytes()));
        // Starts with two rows, so that an empty result is seen to clear the container and not
        // just to add nothing to it.
        Strings rows = {"old", "rows"};
        connection.m_client.fetchN(rows, 10);
        EXPECT_TRUE(rows.empty());
        Strings names = {"kept"};
        EXPECT_THROW(connection.m_client.get_all_databases(names), MetaException);
        // The exception reply carried no field 0, so the caller's list was not touched.
        EXPECT_EQ(Strings{"kept"}, names);
        connection.m_client.get_all_databases(names);
        // The names stay in the order of arrival, and "kept" is gone. The extra brackets around
        // the list keep the macro from splitting it at the comma.
        EXPECT_EQ((Strings{"b", "a"}), names);
        // A schema without properties keeps the caller's.
        Schema schema;
        // The schema reply has field 1 alone, an empty list. Properties must survive because
        // reading a record changes the fields that arrive and does not reset the others first.
        schema.properties["k"] = "v";
        // Two default entries make the replacement by an empty list visible.
        schema.fieldSchemas.resize(2);
        connection.m_client.getSchema(schema);
        EXPECT_TRUE(schema.fieldSchemas.empty());
        EXPECT_EQ((StringMap{{"k", "v"}}), schema.properties);
    }

    // Covers a server that answers with an exception message instead of a result, for example when
    // it does not know the method. The part about keeping the connection is checked inside
    // Outcome, through IsUsable() and the unread count.
    TEST(HiveServer1Definitions, TheServersExceptionReplyRaisesItsKindAndKeepsTheConnection)
    {
        for (const Method& method : Methods())
        {
            if (method.m_isOneway)
            {
                continue;
            }
            SCOPED_TRACE(method.m_name);
            // Written by hand because Reply fixes the message type to 2, while an exception
            // message has type 3. Its struct holds the text at field 1 and the type code at field
            // 2. The code 1 is not MISSING_RESULT, so Outcome reports "other: " followed by the
            // server's text.
            const std::string reply = Wire().I32(static_cast<int32_t>(0x80010003)).Str(method.m_name).I32(0)
                .Field(T_STRING, 1).Str("no such method").Field(T_I32, 2).I32(1).Stop().Bytes();
            EXPECT_EQ("other: no such method", Outcome(method, reply));
        }
    }
}
}
