// The HiveServer1, metastore, service-status and query-plan records, exceptions, enumerations and
// constants: the fields each record writes in each state and its printed text, exception texts,
// the enumeration maps and the constants byte for byte.

#include "Protocol/FacebookService.h"
#include "Protocol/ThriftHive.h"
#include "Protocol/WireBytes.h"
#include "Protocol/hive_metastore_constants.h"

#include <thrift/TToString.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace HiveServer1RecordsTestScope
{
using namespace Apache::Hadoop::Hive;
using namespace Talvo::ProtocolTest;

namespace
{
    // One row of the table below. The record is already encoded and printed when the row is built,
    // so rows made from different record types fit in one array and no record has to outlive its
    // row.
    struct RecordCase
    {
        const char* m_name;
        std::string m_bytes;
        std::string m_printed;
        std::vector<WireField> m_fields;
        std::string m_expectedPrinted;
    };

    // Takes the actual bytes and text from the record at once, which lets callers pass
    // temporaries. The expected fields and text come last, and the braces fill RecordCase in the
    // order of its members, so reordering the members breaks this line.
    template <typename T>
    RecordCase Row(const char* in_name, const T& in_record, std::vector<WireField> in_fields, std::string in_printed)
    {
        return {in_name, Encode(in_record), apache::thrift::to_string(in_record), std::move(in_fields), std::move(in_printed)};
    }

    // Builds a record inside an expression. The callback gets it by reference and may use the
    // setters, which also mark an optional field as present, or assign members directly, which
    // leaves the presence flags alone.
    template <typename T, typename F>
    T Made(F in_fill)
    {
        T record;
        in_fill(record);
        return record;
    }

    // Numbers the types from 1 without gaps: {T_LIST, T_STRING} becomes field 1 as a list and
    // field 2 as a string. A record that leaves out an id needs its list written by hand, or the
    // later field added with push_back.
    std::vector<WireField> Fields(std::initializer_list<uint8_t> in_types)
    {
        std::vector<WireField> fields;
        int16_t id = 1;
        for (uint8_t type : in_types)
        {
            fields.push_back({id++, type});
        }
        return fields;
    }

    // Fields 1 to 10, the ones a new storage descriptor writes. The two optional ones, printed as
    // <null> in the text below, are absent until they are set.
    const std::vector<WireField> SD_FIELDS =
        Fields({T_LIST, T_STRING, T_STRING, T_STRING, T_BOOL, T_I32, T_STRUCT, T_LIST, T_LIST, T_MAP});
    // Also embedded in the expected texts of the table, partition and index. It must go on ending
    // in "<null>)", because the case for sub-directories cuts off exactly that ending and puts
    // "0)" in its place.
    const std::string NEW_SD = "StorageDescriptor(cols=[], location=, inputFormat=, outputFormat=, compressed=0, "
                               "numBuckets=0, serdeInfo=SerDeInfo(name=, serializationLib=, parameters={}), "
                               "bucketCols=[], sortCols=[], parameters={}, skewedInfo=<null>, "
                               "storedAsSubDirectories=<null>)";
    const std::string NEW_PPS = "PrincipalPrivilegeSet(userPrivileges={}, groupPrivileges={}, rolePrivileges={})";

    TEST(HiveServer1Records, EachRecordWritesAndPrintsItsFieldsInEachState)
    {
        std::vector<WireField> tableFields = Fields({T_STRING, T_STRING, T_STRING, T_I32, T_I32, T_I32, T_STRUCT,
                                                     T_LIST, T_MAP, T_STRING, T_STRING, T_STRING});
        // Privileges are optional: field 13 appears once they are set, even when the set itself
        // holds nothing. A new table stops at field 12.
        std::vector<WireField> tableWithPrivileges = tableFields;
        tableWithPrivileges.push_back({13, T_STRUCT});
        std::vector<WireField> sdWithSubDirectories = SD_FIELDS;
        // Id 12 follows 10 directly, since the skew information stays unset. The case that uses
        // this list sets the flag to false and still expects the field: presence decides what is
        // written, not the value.
        sdWithSubDirectories.push_back({12, T_BOOL});
        const RecordCase cases[] = {
            Row("column from its setters", Made<FieldSchema>([](FieldSchema& f) { f.__set_name("c1"); f.__set_type("int"); }),
                Fields({T_STRING, T_STRING, T_STRING}), "FieldSchema(name=c1, type=int, comment=)"),
            Row("new type", Type(), Fields({T_STRING}), "Type(name=, type1=<null>, type2=<null>, fields=<null>)"),
            Row("type with an empty column list", Made<Type>([](Type& t) { t.__set_fields({}); }),
                {{1, T_STRING}, {4, T_LIST}}, "Type(name=, type1=<null>, type2=<null>, fields=[])"),
            Row("type with both texts", Made<Type>([](Type& t) { t.__set_type1("a"); t.__set_type2("b"); }),
                Fields({T_STRING, T_STRING, T_STRING}), "Type(name=, type1=a, type2=b, fields=<null>)"),
            Row("new serialiser", SerDeInfo(), Fields({T_STRING, T_STRING, T_MAP}),
                "SerDeInfo(name=, serializationLib=, parameters={})"),
            Row("sort column", Made<Order>([](Order& o) { o.__set_col("c"); o.__set_order(1); }), Fields({T_STRING, T_I32}),
                "Order(col=c, order=1)"),
            Row("skew with keys out of order",
                Made<SkewedInfo>([](SkewedInfo& s) {
                    // Direct assignment sets no presence flags, yet all three fields are expected
                    // on the wire, as they are not optional. The locations are given as [b], [a,
                    // b], [a] and must print as [a], [a, b], [b], the order of the map's keys.
                    s.skewedColValues = {{}, {"x"}};
                    s.skewedColValueLocationMaps = {{{"b"}, "3"}, {{"a", "b"}, "2"}, {{"a"}, "1"}};
                }),
                Fields({T_LIST, T_LIST, T_MAP}),
                "SkewedInfo(skewedColNames=[], skewedColValues=[[], [x]], "
                "skewedColValueLocationMaps={[a]: 1, [a, b]: 2, [b]: 3})"),
            Row("new storage", StorageDescriptor(), SD_FIELDS, NEW_SD),
            Row("storage not in sub-directories",
                Made<StorageDescriptor>([](StorageDescriptor& s) { s.__set_storedAsSubDirectories(false); }),
                sdWithSubDirectories,
                NEW_SD.substr(0, NEW_SD.size() - std::string("<null>)").size()) + "0)"),
            Row("new schema", Schema(), Fields({T_LIST, T_MAP}), "Schema(fieldSchemas=[], properties={})"),
            Row("new object reference", HiveObjectRef(), Fields({T_I32, T_STRING, T_STRING, T_LIST, T_STRING}),
                "HiveObjectRef(objectType=0, dbName=, objectName=, partValues=[], columnName=)"),
            Row("column reference", Made<HiveObjectRef>([](HiveObjectRef& r) { r.__set_objectType(HiveObjectType::COLUMN); }),
                Fields({T_I32, T_STRING, T_STRING, T_LIST, T_STRING}),
                "HiveObjectRef(objectType=COLUMN, dbName=, objectName=, partValues=[], columnName=)"),
            Row("grant with option, by a role",
                Made<PrivilegeGrantInfo>([](PrivilegeGrantInfo& g) {
                    // The text shows the two kinds of value differently: the boolean prints as 1,
                    // the grantor type by its name. A type that was never set prints as 0, as the
                    // default grant in the next case shows.
                    g.__set_grantOption(true);
                    g.__set_grantorType(PrincipalType::ROLE);
                }),
                Fields({T_STRING, T_I32, T_STRING, T_I32, T_BOOL}),
                "PrivilegeGrantInfo(privilege=, createTime=0, grantor=, grantorType=ROLE, grantOption=1)"),
            Row("privilege of an unnamed principal type",
                Made<HiveObjectPrivilege>([](HiveObjectPrivilege& p) { p.__set_principalType(static_cast<PrincipalType::type>(9)); }),
                Fields({T_STRUCT, T_STRING, T_I32, T_STRUCT}),
                "HiveObjectPrivilege(hiveObject=HiveObjectRef(objectType=0, dbName=, objectName=, partValues=[], "
                "columnName=), principalName=, principalType=9, grantInfo=PrivilegeGrantInfo(privilege=, createTime=0, "
                "grantor=, grantorType=0, grantOption=0))"),
            Row("privileges keyed out of order",
                Made<PrincipalPrivilegeSet>([](PrincipalPrivilegeSet& p) {
                    // Keys sort by byte value, so "U" (0x55) comes before "u" (0x75) although it
                    // is inserted second. The key with no grants is kept and prints as an empty
                    // list.
                    p.userPrivileges["u"] = {};
                    p.userPrivileges["U"] = {PrivilegeGrantInfo()};
                }),
                Fields({T_MAP, T_MAP, T_MAP}),
                "PrincipalPrivilegeSet(userPrivileges={U: [PrivilegeGrantInfo(privilege=, createTime=0, grantor=, "
                "grantorType=0, grantOption=0)], u: []}, groupPrivileges={}, rolePrivileges={})"),
            Row("new role", Role(), Fields({T_STRING, T_I32, T_STRING}), "Role(roleName=, createTime=0, ownerName=)"),
            Row("new table", Table(), tableFields,
                "Table(tableName=, dbName=, owner=, createTime=0, lastAccessTime=0, retention=0, sd=" + NEW_SD +
                    ", partitionKeys=[], parameters={}, viewOriginalText=, viewExpandedText=, tableType=, "
                    "privileges=<null>)"),
            Row("table with empty privileges", Made<Table>([](Table& t) { t.__set_privileges(PrincipalPrivilegeSet()); }),
                tableWithPrivileges,
                "Table(tableName=, dbName=, owner=, createTime=0, lastAccessTime=0, retention=0, sd=" + NEW_SD +
                    ", partitionKeys=[], parameters={}, viewOriginalText=, viewExpandedText=, tableType=, privileges=" +
                    NEW_PPS + ")"),
            Row("new partition", Partition(), Fields({T_LIST, T_STRING, T_STRING, T_I32, T_I32, T_STRUCT, T_MAP}),
                "Partition(values=[], dbName=, tableName=, createTime=0, lastAccessTime=0, sd=" + NEW_SD +
                    ", parameters={}, privileges=<null>)"),
            Row("new index", Index(),
                Fields({T_STRING, T_STRING, T_STRING, T_STRING, T_I32, T_I32, T_STRING, T_STRUCT, T_MAP, T_BOOL}),
                "Index(indexName=, indexHandlerClass=, dbName=, origTableName=, createTime=0, lastAccessTime=0, "
                "indexTableName=, sd=" + NEW_SD + ", parameters={}, deferredRebuild=0)"),
            // The opaque records carry no field of their own.
            Row("database", Database(), {}, "Database()"),
            Row("environment context", EnvironmentContext(), {}, "EnvironmentContext()"),
            Row("privilege bag", PrivilegeBag(), {}, "PrivilegeBag()"),
            Row("column statistics", ColumnStatistics(), {}, "ColumnStatistics()"),
            Row("cluster status", HiveClusterStatus(), {}, "HiveClusterStatus()"),
            Row("query plan", QueryPlan(), {}, "QueryPlan()"),
        };
        for (const RecordCase& c : cases)
        {
            // Names the row in each failure message; without it a failure in the loop would not
            // tell which record it concerns.
            SCOPED_TRACE(c.m_name);
            WireReader reader(c.m_bytes);
            EXPECT_EQ(c.m_fields, ReadFields(reader));
            // Nothing may follow the record's stop byte. The field comparison alone would not
            // notice trailing bytes.
            EXPECT_EQ(0u, reader.Remaining());
            EXPECT_EQ(c.m_expectedPrinted, c.m_printed);
        }
    }

    // The map key of a skew location is a list: entries go out in its lexicographic order.
    TEST(HiveServer1Records, SkewLocationsAreWrittenInKeyOrder)
    {
        SkewedInfo skew;
        skew.skewedColValueLocationMaps = {{{"b"}, "3"}, {{"a", "b"}, "2"}, {{"a"}, "1"}};
        // The expected bytes are built by hand, so the check does not depend on the writer under
        // test. The two empty lists are written as well, each with its element type and a zero
        // count. In the map, [a] comes before [a, b] because a prefix sorts ahead of the longer
        // list.
        const std::string expected = Wire().Field(T_LIST, 1).List(T_STRING, 0).Field(T_LIST, 2).List(T_LIST, 0)
            .Field(T_MAP, 3).Map(T_LIST, T_STRING, 3)
            .List(T_STRING, 1).Str("a").Str("1")
            .List(T_STRING, 2).Str("a").Str("b").Str("2")
            .List(T_STRING, 1).Str("b").Str("3")
            .Stop().Bytes();
        // Compared as hex so that a mismatch shows readable digits instead of raw control bytes.
        EXPECT_EQ(Hex(expected), Hex(Encode(skew)));
        SkewedInfo back;
        Decode(expected, back);
        EXPECT_EQ(skew.skewedColValueLocationMaps, back.skewedColValueLocationMaps);
    }

    // Reading does not reset a record: a field the input lacks, or sends with another wire type,
    // keeps its value and flag; containers that arrive replace the old contents; a repeated key
    // keeps the later value.
    TEST(HiveServer1Records, ReadingKeepsWhatTheInputLacks)
    {
        Type type;
        type.__set_type1("kept");
        type.__set_fields({FieldSchema(), FieldSchema()});
        // Field 2 arrives as an i32 where a string belongs, so it is skipped and "kept" survives.
        // The list of one column replaces the two set before. The first Stop closes that column;
        // field 99, which the record does not know, belongs to the outer type and is skipped.
        Decode(Wire().Field(T_STRING, 1).Str("t").Field(T_I32, 2).I32(5).Field(T_LIST, 4).List(T_STRUCT, 1)
                   .Field(T_STRING, 1).Str("c").Stop().Field(T_STRING, 99).Str("skipped").Stop().Bytes(),
               type);
        EXPECT_EQ("Type(name=t, type1=kept, type2=<null>, fields=[FieldSchema(name=c, type=, comment=)])",
                  apache::thrift::to_string(type));
        // The column came with a name only, so its comment prints as empty text while its flag
        // still says that it never arrived.
        EXPECT_FALSE(type.fields[0].__isset.comment);

        Order order;
        order.__set_order(5);
        // The order is an i32 field. An i64 under the same id is passed over, not narrowed, so 5
        // stays rather than becoming 9.
        Decode(Wire().Field(T_I64, 2).I64(9).Stop().Bytes(), order);
        EXPECT_EQ(5, order.order);

        SerDeInfo serde;
        serde.parameters["old"] = "x";
        // The header announces two entries and both are read, but they share the key "k", so the
        // map ends with one entry holding "2". The entry "old" is gone because an arriving map
        // replaces the contents.
        Decode(Wire().Field(T_MAP, 3).Map(T_STRING, T_STRING, 2).Str("k").Str("1").Str("k").Str("2").Stop().Bytes(), serde);
        EXPECT_EQ((std::map<std::string, std::string>{{"k", "2"}}), serde.parameters);

        Table table;
        table.sd.__set_location("old place");
        table.sd.cols.resize(3);
        // A nested struct is read into the existing one, not into a new one. The input for field 7
        // brings only a column list, so the three columns become one while the location stays. The
        // first Stop ends the column, the second the storage descriptor; field 14 then lies past
        // the table's last id and is skipped.
        Decode(Wire().Field(T_STRUCT, 7).Field(T_LIST, 1).List(T_STRUCT, 1).Stop().Stop()
                   .Field(T_STRING, 14).Str("unknown").Stop().Bytes(),
               table);
        EXPECT_EQ("old place", table.sd.location);
        EXPECT_EQ(1u, table.sd.cols.size());

        Partition partition;
        // The privileges arrive with just an empty map inside. Their arrival alone sets the flag,
        // and so the partition writes field 8 as its last field, where a new partition ends with
        // field 7.
        Decode(Wire().Field(T_STRUCT, 8).Field(T_MAP, 1).Map(T_STRING, T_LIST, 0).Stop().Stop().Bytes(), partition);
        EXPECT_TRUE(partition.__isset.privileges);
        WireReader reader(Encode(partition));
        EXPECT_EQ((WireField{8, T_STRUCT}), ReadFields(reader).back());
    }

    TEST(HiveServer1Records, ExceptionsPrintTheirClassAndFields)
    {
        struct Case
        {
            std::string m_class;
            std::function<std::string(const std::string&)> m_readWhat;
        };
        // Reads a new exception of the tag's class from the bytes, and answers what() of a thrown copy.
        const auto read = [](auto in_tag) {
            // The tag serves only to name the class through decltype; its value is not used. Each
            // returned function has the same signature, so the eleven classes fit in one table of
            // std::function.
            return [](const std::string& in_bytes) {
                decltype(in_tag) exception;
                Decode(in_bytes, exception);
                try
                {
                    // Throwing copies the exception, and catching it by reference to the base
                    // keeps its real class, so what() is the override of the generated class.
                    throw exception;
                }
                catch (const apache::thrift::TException& e)
                {
                    // Copied into a string because the pointer from what() may refer to storage
                    // inside the exception, which is destroyed when the handler ends.
                    return std::string(e.what());
                }
            };
        };
        const Case cases[] = {
            {"MetaException", read(MetaException())},
            {"UnknownTableException", read(UnknownTableException())},
            {"UnknownDBException", read(UnknownDBException())},
            {"AlreadyExistsException", read(AlreadyExistsException())},
            {"InvalidPartitionException", read(InvalidPartitionException())},
            {"UnknownPartitionException", read(UnknownPartitionException())},
            {"InvalidObjectException", read(InvalidObjectException())},
            {"NoSuchObjectException", read(NoSuchObjectException())},
            {"InvalidOperationException", read(InvalidOperationException())},
            {"ConfigValSecurityException", read(ConfigValSecurityException())},
            {"InvalidInputException", read(InvalidInputException())},
        };
        const std::string prefix = "TException - service has thrown: ";
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_class);
            // Unknown fields stand on both sides of the message, and neither may disturb it. The
            // line break and the two UTF-8 bytes of the accented letter must come out unchanged,
            // without escaping.
            EXPECT_EQ(prefix + c.m_class + "(message=line 1\nline 2 \xc3\xa9)",
                      c.m_readWhat(Wire().Field(T_I32, 7).I32(1).Field(T_STRING, 1).Str("line 1\nline 2 \xc3\xa9")
                                       .Field(T_STRING, 8).Str("x").Stop().Bytes()));
            // No field 1, or field 1 of another wire type: an empty message.
            EXPECT_EQ(prefix + c.m_class + "(message=)", c.m_readWhat(Wire().Stop().Bytes()));
            EXPECT_EQ(prefix + c.m_class + "(message=)", c.m_readWhat(Wire().Field(T_I32, 1).I32(3).Stop().Bytes()));
        }
        HiveServerException hive;
        Decode(Wire().Field(T_STRING, 1).Str("boom").Stop().Bytes(), hive);
        EXPECT_EQ("HiveServerException(message=boom, errorCode=0, SQLState=)", apache::thrift::to_string(hive));
        // A copy, not the pointer: the next call to what() may rebuild the text in the same
        // storage, and the comparison below would then compare the text with itself.
        const std::string first = hive.what();
        EXPECT_EQ(prefix + "HiveServerException(message=boom, errorCode=0, SQLState=)", first);
        EXPECT_EQ(first, hive.what());
        // Read into the same object, so "boom" stays while the code and state are filled in. The
        // text must follow: a what() that kept its first result would still show errorCode=0.
        Decode(Wire().Field(T_I32, 2).I32(10001).Field(T_STRING, 3).Str("42000").Stop().Bytes(), hive);
        EXPECT_STREQ((prefix + "HiveServerException(message=boom, errorCode=10001, SQLState=42000)").c_str(), hive.what());
    }

    // Returns the names in ascending order of value and checks on the way that the values run
    // without a gap from in_first. With in_first 1 and five names the keys must be 1 to 5. The
    // check is an EXPECT because gtest's ASSERT macros return without a value and do not compile
    // in a function that returns one.
    template <typename MapT>
    std::vector<std::string> NamesInValueOrder(const MapT& in_map, int in_first)
    {
        std::vector<std::string> names;
        for (const auto& entry : in_map)
        {
            EXPECT_EQ(in_first + static_cast<int>(names.size()), entry.first);
            names.push_back(entry.second);
        }
        return names;
    }

    // An enumeration member keeps whatever i32 arrived: a value the enumeration does not name
    // must be a defined value of its type.
    template <typename EnumT>
    constexpr bool IsInt32Enum()
    {
        // Without a fixed underlying type, an unscoped enumeration can hold only values within the
        // bits its enumerators need, and casting something like -7 to it is undefined behaviour.
        return std::is_same<std::underlying_type_t<EnumT>, int32_t>::value;
    }
    // Checked while compiling, so a mismatch stops the build before a test runs. The list is kept
    // by hand: a new enumeration is covered only once it is added here.
    static_assert(IsInt32Enum<facebook::fb303::fb_status::type>() && IsInt32Enum<HiveObjectType::type>() &&
                      IsInt32Enum<PrincipalType::type>() && IsInt32Enum<PartitionEventType::type>() &&
                      IsInt32Enum<JobTrackerState::type>() && IsInt32Enum<AdjacencyType::type>() &&
                      IsInt32Enum<NodeType::type>() && IsInt32Enum<OperatorType::type>() &&
                      IsInt32Enum<TaskType::type>() && IsInt32Enum<StageType::type>(),
                  "every generated enumeration holds any i32");

    TEST(HiveServer1Records, EnumerationMapsHoldEveryValueAndNoOther)
    {
        using Names = std::vector<std::string>;
        // Whole lists are compared, so a missing, extra, renamed or reordered name fails. The
        // second argument is the enumeration's lowest value, 0 or 1 depending on the enumeration;
        // with the wrong one, every key check in the helper fails.
        EXPECT_EQ((Names{"DEAD", "STARTING", "ALIVE", "STOPPING", "STOPPED", "WARNING"}),
                  NamesInValueOrder(facebook::fb303::_fb_status_VALUES_TO_NAMES, 0));
        EXPECT_EQ((Names{"GLOBAL", "DATABASE", "TABLE", "PARTITION", "COLUMN"}),
                  NamesInValueOrder(_HiveObjectType_VALUES_TO_NAMES, 1));
        EXPECT_EQ((Names{"USER", "ROLE", "GROUP"}), NamesInValueOrder(_PrincipalType_VALUES_TO_NAMES, 1));
        EXPECT_EQ((Names{"LOAD_DONE"}), NamesInValueOrder(_PartitionEventType_VALUES_TO_NAMES, 1));
        EXPECT_EQ((Names{"INITIALIZING", "RUNNING"}), NamesInValueOrder(_JobTrackerState_VALUES_TO_NAMES, 1));
        EXPECT_EQ((Names{"CONJUNCTIVE", "DISJUNCTIVE"}), NamesInValueOrder(_AdjacencyType_VALUES_TO_NAMES, 0));
        EXPECT_EQ((Names{"OPERATOR", "STAGE"}), NamesInValueOrder(_NodeType_VALUES_TO_NAMES, 0));
        EXPECT_EQ((Names{"JOIN", "MAPJOIN", "EXTRACT", "FILTER", "FORWARD", "GROUPBY", "LIMIT", "SCRIPT", "SELECT",
                         "TABLESCAN", "FILESINK", "REDUCESINK", "UNION", "UDTF", "LATERALVIEWJOIN",
                         "LATERALVIEWFORWARD", "HASHTABLESINK", "HASHTABLEDUMMY", "PTF"}),
                  NamesInValueOrder(_OperatorType_VALUES_TO_NAMES, 0));
        EXPECT_EQ((Names{"MAP", "REDUCE", "OTHER"}), NamesInValueOrder(_TaskType_VALUES_TO_NAMES, 0));
        EXPECT_EQ((Names{"CONDITIONAL", "COPY", "DDL", "MAPRED", "EXPLAIN", "FETCH", "FUNC", "MAPREDLOCAL", "MOVE",
                         "STATS", "DEPENDENCY_COLLECTION", "COLUMNSTATS"}),
                  NamesInValueOrder(_StageType_VALUES_TO_NAMES, 0));
    }

    // Values the enumeration names print as names, others as the number; the wire carries any i32.
    TEST(HiveServer1Records, EnumerationValuesPrintAsNamesOrNumbers)
    {
        EXPECT_EQ("TABLE", to_string(HiveObjectType::TABLE));
        EXPECT_EQ("ROLE", to_string(PrincipalType::ROLE));
        // The named values run from 1 to 5, so 0 and 6 are the nearest on either side; -1 and
        // INT32_MAX cover a negative number and the upper end of the range.
        for (int value : {0, 6, -1, INT32_MAX})
        {
            EXPECT_EQ(std::to_string(value), to_string(static_cast<HiveObjectType::type>(value)));
        }
        // Principal types are named from 1 to 3, which makes 4 the first one without a name.
        EXPECT_EQ("4", to_string(static_cast<PrincipalType::type>(4)));
        HiveObjectRef ref;
        Decode(Wire().Field(T_I32, 1).I32(-7).Stop().Bytes(), ref);
        EXPECT_EQ(-7, static_cast<int32_t>(ref.objectType));
        WireReader reader(Encode(ref));
        // Steps over the type byte and the 16-bit id of the first field, so that the next four
        // bytes are the object type. This relies on field 1 being written first.
        reader.U8();
        reader.I16();
        EXPECT_EQ(-7, reader.I32());
    }

    TEST(HiveServer1Records, ConstantsHoldTheirTextsByteForByte)
    {
        const hive_metastoreConstants& k = g_hive_metastore_constants;
        // The first member is a reference, so the generated strings are not copied. The table is
        // kept by hand: a constant not listed here is not checked.
        const std::pair<const std::string&, const char*> constants[] = {
            {k.TRANSIENT_LAST_DDL_TIME, "transient_lastDdlTime"},
            {k.HIVE_FILTER_FIELD_OWNER, "hive_filter_field_owner__"},
            {k.HIVE_FILTER_FIELD_PARAMS, "hive_filter_field_params__"},
            {k.HIVE_FILTER_FIELD_LAST_ACCESS, "hive_filter_field_last_access__"},
            {k.IS_ARCHIVED, "is_archived"},
            {k.ORIGINAL_LOCATION, "original_location"},
            {k.COLUMNS, "columns"},
            {k.COLUMNS_TYPES, "columns.types"},
            {k.BUCKET_FIELD_NAME, "bucket_field_name"},
            {k.BUCKET_COUNT, "bucket_count"},
            {k.FIELD_TO_DIMENSION, "field_to_dimension"},
            {k.NAME, "name"},
            {k.DB, "db"},
            {k.LOCATION, "location"},
            {k.SERDE, "serde"},
            {k.PARTITION_COLUMNS, "partition_columns"},
            {k.FILE_INPUTFORMAT, "file.inputformat"},
            {k.FILE_OUTPUTFORMAT, "file.outputformat"},
            {k.STORAGE_HANDLER, "storage_handler"},
        };
        for (const auto& constant : constants)
        {
            // One side is a std::string, so the texts are compared, not the pointers. The expected
            // text counts up to its terminating zero.
            EXPECT_EQ(constant.second, constant.first);
        }
    }
}
}
