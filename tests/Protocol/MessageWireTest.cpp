// Messages on the wire: field order, presence flags, the Spark extension fields, skipping,
// required-field checks and printing, each against bytes built by hand.

#include "Protocol/TCLIService_types.h"
#include "Protocol/MaskedString.h"
#include "Protocol/WireBytes.h"

#include <thrift/protocol/TProtocolException.h>
#include <thrift/TToString.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace apache::hive::service::cli::thrift;
using apache::thrift::protocol::TProtocolException;
using namespace Talvo::ProtocolTest;

namespace
{
    // Sets just the two identifiers and leaves the handle's serverProtocolVersion absent, so the
    // handle encodes as field 1 and a stop byte until a test sets the version.
    TSessionHandle MakeSession(const std::string& in_guid, const std::string& in_secret)
    {
        TSessionHandle session;
        session.sessionId.guid = in_guid;
        session.sessionId.secret = in_secret;
        return session;
    }

    // The in-memory twin of OperationField: the same "g", "s", operation type 0 and true. The
    // fetch test encodes this and compares it with those bytes, so a change to one has to be made
    // in the other.
    TOperationHandle MakeOperation()
    {
        TOperationHandle op;
        op.operationId.guid = "g";
        op.operationId.secret = "s";
        op.operationType = TOperationType::EXECUTE_STATEMENT;
        op.hasResultSet = true;
        return op;
    }

    // Field 1 of a request: a session handle with empty identifiers.
    Wire& EmptySessionField(Wire& w)
    {
        // Handle ends its own struct, so this Stop closes the session handle and not the request.
        // The request stays open: callers append further fields to the same Wire and add the last
        // Stop themselves.
        return w.Field(T_STRUCT, 1).Field(T_STRUCT, 1).Handle("", "").Stop();
    }

    // Appends an operation handle as field in_id, since requests and replies carry it under
    // different ids: 1 in the fetch request, 2 in the execute reply. As in EmptySessionField, the
    // Stop ends the handle and the message around it stays open.
    Wire& OperationField(Wire& w, int16_t in_id)
    {
        return w.Field(T_STRUCT, in_id)
            .Field(T_STRUCT, 1).Handle("g", "s")
            .Field(T_I32, 2).I32(0)
            .Field(T_BOOL, 3).Bool(true)
            .Stop();
    }

    // Decodes into the caller's own object, so a test can look at what was read before the
    // exception. A Thrift exception of another kind is not caught here and fails the test through
    // gtest.
    template <typename T>
    TProtocolException::TProtocolExceptionType DecodeFailure(const std::string& in_bytes, T& io_message)
    {
        try
        {
            Decode(in_bytes, io_message);
        }
        catch (const TProtocolException& e)
        {
            return e.getType();
        }
        ADD_FAILURE() << "no TProtocolException";
        // ADD_FAILURE does not leave the function, so a value is still needed. UNKNOWN differs
        // from the INVALID_DATA the callers expect, so their comparison fails as well.
        return TProtocolException::UNKNOWN;
    }

    // Three states of one request: as constructed with a statement, with extension fields added,
    // and with the default flags cleared.
    TEST(MessageWire, ExecuteStatementRequestWritesPresentByDefaultFieldsInIdOrder)
    {
        TExecuteStatementReq req;
        req.__set_statement("SELECT 1");

        Wire fresh;
        // Fields 4 and 5 are expected although the test never set them: a new request has the
        // runAsync and queryTimeout flags on, with the values false and 0. Field 3, the overlay
        // map, has no such default and is missing.
        EmptySessionField(fresh).Field(T_STRING, 2).Str("SELECT 1")
            .Field(T_BOOL, 4).Bool(false)
            .Field(T_I64, 5).I64(0)
            .Stop();
        EXPECT_EQ(Hex(fresh.Bytes()), Hex(Encode(req)));

        // Extension fields follow field 5 although getDirectResults is declared before it.
        TSparkGetDirectResults direct;
        // maxBytes is left unset, so the nested struct holds field 1 alone, followed by its stop
        // byte.
        direct.__set_maxRows(100000);
        req.__set_getDirectResults(direct);
        req.__set_canReadArrowResult(true);
        req.__set_canDownloadResult(false);
        req.__set_canDecompressLZ4Result(true);
        req.__set_maxBytesPerFile(1 << 20);
        req.__set_resultRowLimit(7);
        // Has no name and no value, so fields 2 and 4 are missing from its bytes: ordinal as field
        // 1, type as field 3, stop. The second parameter is the reverse, with just fields 2 and 4.
        TSparkParameter nullParameter;
        nullParameter.__set_ordinal(1);
        nullParameter.__set_type("INT");
        TSparkParameter textParameter;
        textParameter.__set_name("p");
        TSparkParameterValue value;
        value.__set_stringValue("x");
        textParameter.__set_value(value);
        req.__set_parameters({nullParameter, textParameter});
        // Inserted as beta, then alpha, but expected on the wire as alpha, then beta: the map
        // writes its entries in key order, whatever the order of insertion.
        req.confOverlay["beta"] = "2";
        req.confOverlay["alpha"] = "1";
        // Filling the map directly does not touch its presence flag, unlike the __set_ calls.
        // Without this line the entries would be in memory but field 3 would not be written.
        req.__isset.confOverlay = true;

        Wire full;
        EmptySessionField(full).Field(T_STRING, 2).Str("SELECT 1")
            .Field(T_MAP, 3).Map(T_STRING, T_STRING, 2).Str("alpha").Str("1").Str("beta").Str("2")
            .Field(T_BOOL, 4).Bool(false)
            .Field(T_I64, 5).I64(0)
            .Field(T_STRUCT, 0x501).Field(T_I64, 1).I64(100000).Stop()
            .Field(T_BOOL, 0x502).Bool(true)
            .Field(T_BOOL, 0x503).Bool(false)
            .Field(T_BOOL, 0x504).Bool(true)
            .Field(T_I64, 0x505).I64(1 << 20)
            .Field(T_I64, 0x507).I64(7)
            .Field(T_LIST, 0x508).List(T_STRUCT, 2)
            .Field(T_I32, 1).I32(1).Field(T_STRING, 3).Str("INT").Stop()
            .Field(T_STRING, 2).Str("p").Field(T_STRUCT, 4).Field(T_STRING, 1).Str("x").Stop().Stop()
            .Stop();
        EXPECT_EQ(Hex(full.Bytes()), Hex(Encode(req)));

        // Declaration order in the text: getDirectResults between runAsync and queryTimeout.
        const std::string text = apache::thrift::to_string(req);
        EXPECT_LT(text.find("runAsync="), text.find("getDirectResults="));
        EXPECT_LT(text.find("getDirectResults="), text.find("queryTimeout="));

        // With both default flags cleared, fields 4 and 5 disappear. The statement is still
        // written as an empty string, because a required field does not depend on a flag.
        TExecuteStatementReq bare;
        bare.__isset.runAsync = false;
        bare.__isset.queryTimeout = false;
        Wire minimal;
        EmptySessionField(minimal).Field(T_STRING, 2).Str("").Stop();
        EXPECT_EQ(Hex(minimal.Bytes()), Hex(Encode(bare)));
    }

    // Reads a request that has a field under the unused id 0x506 between known ones. The skip must
    // consume exactly that string, or the parameter list after it would be read from the wrong
    // position.
    TEST(MessageWire, ExecuteStatementRequestReadsExtensionsAndSkipsFreeId)
    {
        Wire w;
        EmptySessionField(w).Field(T_STRING, 2).Str("q")
            .Field(T_STRING, 0x506).Str("not declared")
            .Field(T_LIST, 0x508).List(T_STRUCT, 1).Field(T_I32, 1).I32(3).Stop()
            .Stop();
        TExecuteStatementReq req;
        // Five old elements are put in first to show that reading a list replaces its content: the
        // wire holds one element, and the size afterwards must be 1, not 6 or 5.
        req.parameters.resize(5);
        Decode(w.Bytes(), req);
        EXPECT_EQ("q", req.statement);
        ASSERT_EQ(1u, req.parameters.size());
        EXPECT_EQ(3, req.parameters[0].ordinal);
        // Reading never clears a flag: the present-by-default fields stay present.
        EXPECT_TRUE(req.__isset.runAsync);
        EXPECT_TRUE(req.__isset.queryTimeout);
        EXPECT_FALSE(req.__isset.canReadArrowResult);
    }

    // The wire order and the printed order of this request differ: on the wire fetchType, field 4,
    // comes before the extensions 0x501 and 0x502, while in the text startRowOffset comes before
    // fetchType.
    TEST(MessageWire, FetchRequestWritesFetchTypeBeforeExtensions)
    {
        TFetchResultsReq req;
        req.__set_operationHandle(MakeOperation());
        // Kept without a stop byte so that it can serve twice. The first comparison closes a copy
        // of it, and the second copies it again and goes on with the extension fields.
        Wire base;
        OperationField(base, 1).Field(T_I32, 2).I32(0).Field(T_I64, 3).I64(0).Field(T_I16, 4).I16(0);
        EXPECT_EQ(Hex(Wire(base).Stop().Bytes()), Hex(Encode(req)));

        req.__set_maxBytes(314572800);
        req.__set_startRowOffset(42);
        Wire extended(base);
        extended.Field(T_I64, 0x501).I64(314572800).Field(T_I64, 0x502).I64(42).Stop();
        EXPECT_EQ(Hex(extended.Bytes()), Hex(Encode(req)));

        const std::string text = apache::thrift::to_string(req);
        EXPECT_LT(text.find("startRowOffset="), text.find("fetchType="));

        // fetchType is present by default, so a copy that started from the default flags would
        // turn it on again. The flag is cleared on the first copy, and the second copy must take
        // over the cleared state.
        TFetchResultsReq copy(req);
        copy.__isset.fetchType = false;
        TFetchResultsReq copyOfCopy(copy);
        EXPECT_FALSE(copyOfCopy.__isset.fetchType);
        // Searches for the bare field header, one type byte and a two-byte id: 06 00 04. Its
        // absence shows that the field was left out, not merely written as 0.
        EXPECT_EQ(std::string::npos, Encode(copyOfCopy).find(Wire().Field(T_I16, 4).Bytes()));
    }

    // Reads a row set whose fields arrive out of id order, with 0x503 ahead of 0x501 and field 5
    // last, then writes it back in ascending order. The reader goes by id, not by position.
    TEST(MessageWire, RowSetCarriesArrowBatchesAndResultLinks)
    {
        Wire w;
        w.Field(T_I64, 1).I64(1000)
            .Field(T_LIST, 2).List(T_STRUCT, 0)
            // An undeclared id holding a map of lists is skipped whole.
            .Field(T_MAP, 0x503).Map(T_STRING, T_LIST, 1).Str("k").List(T_I32, 2).I32(1).I32(2)
            .Field(T_LIST, 0x501).List(T_STRUCT, 1)
            .Field(T_STRING, 1).Str(std::string("\x00\xFF", 2)).Field(T_I64, 2).I64(5).Stop()
            .Field(T_LIST, 0x502).List(T_STRUCT, 1)
            .Field(T_STRING, 1).Str("https://files/1").Field(T_I64, 2).I64(1700000000000)
            .Field(T_I64, 3).I64(1000).Field(T_I64, 4).I64(5).Field(T_I64, 5).I64(4096)
            .Field(T_MAP, 6).Map(T_STRING, T_STRING, 3).Str("b").Str("1").Str("a").Str("2").Str("b").Str("3")
            .Stop()
            .Field(T_I32, 5).I32(6)
            .Stop();
        // The header map on the wire claims three entries but names "b" twice. The later value
        // wins, so two entries remain, with "b" as "3", and the map is written back with a count
        // of 2.
        TRowSet rows;
        Decode(w.Bytes(), rows);
        EXPECT_EQ(1000, rows.startRowOffset);
        EXPECT_TRUE(rows.rows.empty());
        EXPECT_FALSE(rows.__isset.columns);
        EXPECT_EQ(6, rows.columnCount);
        ASSERT_TRUE(rows.__isset.arrowBatches);
        ASSERT_EQ(1u, rows.arrowBatches.size());
        // The length 2 is given explicitly because the batch starts with a zero byte: built from a
        // plain literal, the string would end there and be empty.
        EXPECT_EQ(std::string("\x00\xFF", 2), rows.arrowBatches[0].batch);
        EXPECT_EQ(5, rows.arrowBatches[0].rowCount);
        ASSERT_TRUE(rows.__isset.resultLinks);
        const TSparkArrowResultLink& link = rows.resultLinks.at(0);
        EXPECT_EQ("https://files/1", link.fileLink);
        EXPECT_EQ(1700000000000, link.expiryTime);
        EXPECT_EQ(4096, link.bytesNum);
        // Fatal checks stand before each access by index or key, so a missing element is reported
        // as a failed check and does not lead to an access past the end.
        ASSERT_TRUE(link.__isset.httpHeaders);
        ASSERT_EQ(2u, link.httpHeaders.size());
        EXPECT_EQ("2", link.httpHeaders.at("a"));
        EXPECT_EQ("3", link.httpHeaders.at("b"));

        // Written back: field 2 always, then 5, 1281, 1282; headers in name order.
        Wire out;
        out.Field(T_I64, 1).I64(1000)
            .Field(T_LIST, 2).List(T_STRUCT, 0)
            .Field(T_I32, 5).I32(6)
            .Field(T_LIST, 0x501).List(T_STRUCT, 1)
            .Field(T_STRING, 1).Str(std::string("\x00\xFF", 2)).Field(T_I64, 2).I64(5).Stop()
            .Field(T_LIST, 0x502).List(T_STRUCT, 1)
            .Field(T_STRING, 1).Str("https://files/1").Field(T_I64, 2).I64(1700000000000)
            .Field(T_I64, 3).I64(1000).Field(T_I64, 4).I64(5).Field(T_I64, 5).I64(4096)
            .Field(T_MAP, 6).Map(T_STRING, T_STRING, 2).Str("a").Str("2").Str("b").Str("3")
            .Stop()
            .Stop();
        EXPECT_EQ(Hex(out.Bytes()), Hex(Encode(rows)));
    }

    // A column is a union by convention, yet the reader does not enforce a single alternative.
    // Fields 4 and 7 both arrive, both flags are set, and both are written back.
    TEST(MessageWire, ColumnUnionsKeepEveryAlternativeTheyRead)
    {
        Wire w;
        w.Field(T_STRUCT, 4).Field(T_LIST, 1).List(T_I32, 3).I32(1).I32(2).I32(3)
            .Field(T_STRING, 2).Str("\x05").Stop()
            .Field(T_STRUCT, 7).Field(T_LIST, 1).List(T_STRING, 0).Field(T_STRING, 2).Str("").Stop()
            .Stop();
        TColumn column;
        Decode(w.Bytes(), column);
        EXPECT_TRUE(column.__isset.i32Val);
        EXPECT_TRUE(column.__isset.stringVal);
        EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), column.i32Val.values);
        EXPECT_EQ("\x05", column.i32Val.nulls);
        // The input can be compared byte for byte because it has ascending ids and no unknown
        // fields. An input out of order would come back rearranged.
        EXPECT_EQ(Hex(w.Bytes()), Hex(Encode(column)));

        // A union with no alternative is accepted too: a lone stop byte decodes without an
        // exception, so code that uses a column has to expect one with no flag set.
        TColumn none;
        Decode(Wire().Stop().Bytes(), none);
        EXPECT_FALSE(none.__isset.boolVal || none.__isset.i32Val || none.__isset.binaryVal);
    }

    TEST(MessageWire, OpenSessionRequestExtensions)
    {
        TOpenSessionReq req;
        // A request nobody has filled in still carries the client protocol: V8 has the value 7,
        // since the Hive versions count from 0 for V1.
        EXPECT_EQ(Hex(Wire().Field(T_I32, 1).I32(7).Stop().Bytes()), Hex(Encode(req)));

        // With its one default flag off, the request shrinks to a single stop byte. The flag stays
        // off for the rest of the test, which is why the longer message below begins at 0x501 and
        // has no field 1.
        req.__isset.client_protocol = false;
        EXPECT_EQ(Hex(Wire().Stop().Bytes()), Hex(Encode(req)));

        req.__set_getInfos({TGetInfoType::CLI_SERVER_NAME, TGetInfoType::CLI_DBMS_VER});
        req.__set_client_protocol_i64(0xA508);
        req.connectionProperties["z"] = "1";
        req.__isset.connectionProperties = true;
        // The inner __set_ marks catalogName within the namespace, but the request has its own
        // flag for the namespace as a whole. Both are needed: without the outer one, 0x504 would
        // not be written at all.
        req.initialNamespace.__set_catalogName("main");
        req.__isset.initialNamespace = true;
        req.__set_canUseMultipleCatalogs(true);
        Wire w;
        w.Field(T_LIST, 0x501).List(T_I32, 2).I32(13).I32(18)
            .Field(T_I64, 0x502).I64(0xA508)
            .Field(T_MAP, 0x503).Map(T_STRING, T_STRING, 1).Str("z").Str("1")
            .Field(T_STRUCT, 0x504).Field(T_STRING, 1).Str("main").Stop()
            .Field(T_BOOL, 0x505).Bool(true)
            .Stop();
        EXPECT_EQ(Hex(w.Bytes()), Hex(Encode(req)));

        // A struct with only the stop byte sets nothing and clears nothing.
        TOpenSessionReq fresh;
        Decode(Wire().Stop().Bytes(), fresh);
        EXPECT_TRUE(fresh.__isset.client_protocol);
        EXPECT_EQ(TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V8, fresh.client_protocol);
    }

    // The reply has two protocol versions, its own and the one inside the session handle. They are
    // given different values, 0xA508 and 0xA507, so that mixing them up would show.
    TEST(MessageWire, OpenSessionReplyExtensions)
    {
        Wire w;
        w.Field(T_STRUCT, 1).Status(0)
            .Field(T_I32, 2).I32(0xA508)
            .Field(T_STRUCT, 3).Field(T_STRUCT, 1).Handle("guid", "secret").Field(T_I32, 0xD01).I32(0xA507).Stop()
            .Field(T_I64, 0x502).I64(1)  // request-only ids are skipped
            .Field(T_MAP, 0x503).Map(T_STRING, T_STRING, 0)
            .Field(T_LIST, 0x501).List(T_STRUCT, 2)
            .Field(T_STRING, 1).Str("Spark SQL").Stop()
            .Field(T_STRING, 1).Str("3.5.0").Stop()
            .Field(T_STRUCT, 0x504).Field(T_STRING, 2).Str("default").Stop()
            .Field(T_BOOL, 0x505).Bool(true)
            .Stop();
        TOpenSessionResp resp;
        Decode(w.Bytes(), resp);
        EXPECT_EQ(TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V8, resp.serverProtocolVersion);
        ASSERT_TRUE(resp.__isset.sessionHandle);
        EXPECT_EQ("guid", resp.sessionHandle.sessionId.guid);
        EXPECT_TRUE(resp.sessionHandle.__isset.serverProtocolVersion);
        EXPECT_EQ(TProtocolVersion::SPARK_CLI_SERVICE_PROTOCOL_V7, resp.sessionHandle.serverProtocolVersion);
        ASSERT_EQ(2u, resp.getInfos.size());
        EXPECT_EQ("Spark SQL", resp.getInfos[0].stringValue);
        EXPECT_EQ("3.5.0", resp.getInfos[1].stringValue);
        // Inside the namespace just field 2 was sent, so the schema name is there and the catalog
        // name is absent, which is not the same as present and empty.
        EXPECT_FALSE(resp.initialNamespace.__isset.catalogName);
        EXPECT_EQ("default", resp.initialNamespace.schemaName);
        EXPECT_TRUE(resp.canUseMultipleCatalogs);
        EXPECT_FALSE(resp.__isset.configuration);

        // The handle written back carries 3329 after field 1.
        Wire handle;
        // Encoding writes the secret in clear, because the server needs it to recognise the
        // session. The masking applies to printed text, not to the wire.
        handle.Field(T_STRUCT, 1).Handle("guid", "secret").Field(T_I32, 0xD01).I32(0xA507).Stop();
        EXPECT_EQ(Hex(handle.Bytes()), Hex(Encode(resp.sessionHandle)));
    }

    // An enum value without a name survives the trip: 7 is kept as a number, printed as
    // "resultFormat=7" and written back as 7. A server may therefore send a newer format without
    // making the reply unreadable.
    TEST(MessageWire, MetadataReplyExtensionsAndUnnamedEnumValue)
    {
        Wire w;
        w.Field(T_STRUCT, 1).Status(0)
            .Field(T_I32, 0x501).I32(7)
            .Field(T_BOOL, 0x502).Bool(true)
            .Field(T_I32, 0x503).I32(1).Field(T_STRING, 0x504).Str("x")
            .Field(T_BOOL, 0x505).Bool(true).Field(T_I64, 0x506).I64(2)
            .Field(T_BOOL, 0x507).Bool(true)
            .Stop();
        TGetResultSetMetadataResp resp;
        Decode(w.Bytes(), resp);
        EXPECT_EQ(7, static_cast<int>(resp.resultFormat));
        EXPECT_TRUE(resp.lz4Compressed);
        EXPECT_TRUE(resp.isStagingOperation);
        EXPECT_FALSE(resp.__isset.schema);
        EXPECT_NE(std::string::npos, apache::thrift::to_string(resp).find("resultFormat=7"));

        // Fields 0x503 to 0x506 came in but do not go out: skipped fields are not stored, so
        // writing a message back loses whatever the reader did not know.
        Wire out;
        out.Field(T_STRUCT, 1).Status(0).Field(T_I32, 0x501).I32(7).Field(T_BOOL, 0x502).Bool(true)
            .Field(T_BOOL, 0x507).Bool(true).Stop();
        EXPECT_EQ(Hex(out.Bytes()), Hex(Encode(resp)));
    }

    // The execute reply can bring status, rows and close result in one struct, each as a complete
    // reply of its own. Field 2, the metadata, is left out here and its flag stays off, while its
    // neighbours are read as usual.
    TEST(MessageWire, DirectResultsInsideExecuteReply)
    {
        Wire w;
        w.Field(T_STRUCT, 1).Status(0);
        // OperationField returns the Wire it was given, so the chain goes on in the reply itself,
        // right after the operation handle.
        OperationField(w, 2)
            .Field(T_STRUCT, 0x501)
            .Field(T_STRUCT, 1).Field(T_STRUCT, 1).Status(0).Field(T_I32, 2).I32(2).Field(T_BOOL, 9).Bool(true).Stop()
            .Field(T_STRUCT, 3).Field(T_STRUCT, 1).Status(0).Field(T_BOOL, 2).Bool(false)
            .Field(T_STRUCT, 3).Field(T_I64, 1).I64(0).Field(T_LIST, 2).List(T_STRUCT, 0).Stop()
            .Stop()
            .Field(T_STRUCT, 4).Field(T_STRUCT, 1).Status(0).Stop()
            .Stop()
            .Stop();
        TExecuteStatementResp resp;
        Decode(w.Bytes(), resp);
        ASSERT_TRUE(resp.__isset.directResults);
        const TSparkDirectResults& direct = resp.directResults;
        EXPECT_TRUE(direct.__isset.operationStatus);
        EXPECT_EQ(TOperationState::FINISHED_STATE, direct.operationStatus.operationState);
        EXPECT_FALSE(direct.__isset.resultSetMetadata);
        EXPECT_TRUE(direct.__isset.resultSet);
        EXPECT_TRUE(direct.resultSet.__isset.hasMoreRows);
        EXPECT_TRUE(direct.__isset.closeOperation);

        // A bad nested reply makes the whole reply unreadable.
        Wire bad;
        // directResults is optional, but once present its content must be valid. The row set has
        // field 1 and no field 2; its INVALID_DATA passes up through the fetch reply and the
        // direct results and is not swallowed on the way.
        bad.Field(T_STRUCT, 1).Status(0)
            .Field(T_STRUCT, 0x501).Field(T_STRUCT, 3).Field(T_STRUCT, 1).Status(0)
            .Field(T_STRUCT, 3).Field(T_I64, 1).I64(0).Stop()  // row set without rows
            .Stop().Stop().Stop();
        TExecuteStatementResp badResp;
        EXPECT_EQ(TProtocolException::INVALID_DATA, DecodeFailure(bad.Bytes(), badResp));
    }

    TEST(MessageWire, CatalogRequestsCarryRunAsyncByDefault)
    {
        TGetCatalogsReq catalogs;
        Wire w;
        // Here runAsync is the extension field 0x502, not field 4 as in the execute request, and
        // again it is written as false without being set.
        EmptySessionField(w).Field(T_BOOL, 0x502).Bool(false).Stop();
        EXPECT_EQ(Hex(w.Bytes()), Hex(Encode(catalogs)));
        catalogs.__isset.runAsync = false;
        Wire bare;
        EmptySessionField(bare).Stop();
        EXPECT_EQ(Hex(bare.Bytes()), Hex(Encode(catalogs)));

        TGetCrossReferenceReq cross;
        cross.__set_parentCatalogName("a");
        cross.__set_parentSchemaName("b");
        cross.__set_parentTableName("c");
        cross.__set_foreignCatalogName("d");
        cross.__set_foreignSchemaName("e");
        cross.__set_foreignTableName("f");
        TSparkGetDirectResults direct;
        direct.__set_maxRows(10);
        direct.__set_maxBytes(20);
        cross.__set_getDirectResults(direct);
        cross.__set_runAsync(true);
        Wire all;
        EmptySessionField(all);
        // The letters follow the ids: id 2 gives 'a' and id 7 gives 'f', matching the order parent
        // catalog, schema, table, then foreign catalog, schema, table. Two swapped names would
        // show as swapped letters.
        for (int id = 2; id <= 7; ++id)
        {
            all.Field(T_STRING, static_cast<int16_t>(id)).Str(std::string(1, static_cast<char>('a' + id - 2)));
        }
        all.Field(T_STRUCT, 0x501).Field(T_I64, 1).I64(10).Field(T_I64, 2).I64(20).Stop()
            .Field(T_BOOL, 0x502).Bool(true).Stop();
        EXPECT_EQ(Hex(all.Bytes()), Hex(Encode(cross)));

        TGetTablesReq tables;
        // An empty list that was set is still written, as a list header with a count of 0.
        // Presence comes from the flag and not from the size.
        tables.__set_tableTypes({});
        EXPECT_NE(std::string::npos, Encode(tables).find(Wire().Field(T_LIST, 5).List(T_STRING, 0).Bytes()));

        // A declared id with another wire type is skipped and stays absent.
        Wire mistyped;
        EmptySessionField(mistyped).Field(T_I32, 5).I32(1).Stop();
        TGetColumnsReq columns;
        Decode(mistyped.Bytes(), columns);
        EXPECT_FALSE(columns.__isset.columnName);
    }

    // Required fields are checked once the stop byte has been read, not while fields arrive. The
    // object therefore keeps what was read before the exception, and a caller must not take a
    // partly filled object for a valid one.
    TEST(MessageWire, MissingRequiredFieldsFailAfterTheStruct)
    {
        {
            TRowSet rows;  // no field 2
            Wire w;
            w.Field(T_I64, 1).I64(3).Stop();
            EXPECT_EQ(TProtocolException::INVALID_DATA, DecodeFailure(w.Bytes(), rows));
            // Shows that order of events: startRowOffset already has its 3 although the decode
            // failed for want of the rows.
            EXPECT_EQ(3, rows.startRowOffset);
        }
        {
            TOperationHandle op;  // hasResultSet missing
            Wire w;
            w.Field(T_STRUCT, 1).Handle("", "").Field(T_I32, 2).I32(0).Stop();
            EXPECT_EQ(TProtocolException::INVALID_DATA, DecodeFailure(w.Bytes(), op));
        }
        {
            // Skipping a field of the wrong type does not count as reading it. For an optional
            // field that leaves it absent; for a required one, like position here, the struct
            // fails.
            TColumnDesc column;  // position as a string: skipped, then missing
            Wire w;
            w.Field(T_STRING, 1).Str("c").Field(T_STRUCT, 2).Field(T_LIST, 1).List(T_STRUCT, 0).Stop()
                .Field(T_STRING, 3).Str("1").Stop();
            EXPECT_EQ(TProtocolException::INVALID_DATA, DecodeFailure(w.Bytes(), column));
        }
        {
            TGetInfoResp info;  // infoValue missing, even with an error status
            Wire w;
            w.Field(T_STRUCT, 1).Status(3).Stop();
            EXPECT_EQ(TProtocolException::INVALID_DATA, DecodeFailure(w.Bytes(), info));
        }
        {
            TProgressUpdateResp progress;  // footerSummary missing
            Wire w;
            // The double is written with I64(0): both take eight bytes, and 0.0 is eight zero
            // bytes. The rows are a list with one element, itself an empty list of strings.
            w.Field(T_LIST, 1).List(T_STRING, 0).Field(T_LIST, 2).List(T_LIST, 1).List(T_STRING, 0)
                .Field(T_DOUBLE, 3).I64(0).Field(T_I32, 4).I32(0).Field(T_I64, 6).I64(0).Stop();
            EXPECT_EQ(TProtocolException::INVALID_DATA, DecodeFailure(w.Bytes(), progress));
            ASSERT_EQ(1u, progress.rows.size());
            EXPECT_TRUE(progress.rows[0].empty());
        }
    }

    TEST(MessageWire, NestingBeyondTheConfiguredLimitFails)
    {
        Wire w;
        w.Field(T_STRUCT, 1).Status(0)
            .Field(T_STRUCT, 0x501).Field(T_STRUCT, 4).Field(T_STRUCT, 1).Status(0).Stop().Stop()
            .Stop();
        TExecuteStatementResp resp;
        const auto withDepth = [](int in_limit)
        {
            // Both size limits are far above the few bytes of this message, so the nesting depth
            // alone decides whether the decode succeeds.
            const int maxMessageSize = 1 << 20;
            const int maxFrameSize = 1 << 20;
            return std::make_shared<apache::thrift::TConfiguration>(maxMessageSize, maxFrameSize, in_limit);
        };
        // resp, directResults, closeOperation, status: four levels.
        EXPECT_NO_THROW(Decode(w.Bytes(), resp, withDepth(4)));
        // Written out in full because DecodeFailure has no parameter for a configuration. With a
        // limit of 3, the reader fails on entering the status, the fourth level.
        try
        {
            Decode(w.Bytes(), resp, withDepth(3));
            ADD_FAILURE() << "no depth failure";
        }
        catch (const TProtocolException& e)
        {
            EXPECT_EQ(TProtocolException::DEPTH_LIMIT, e.getType());
        }
    }

    // Identifiers are raw bytes, not text: these contain zeros and values above 0x7F, and must
    // come back unchanged.
    TEST(MessageWire, HandlesRoundTripRawBytesAndCompareWithTheVersionFlag)
    {
        // The length 16 is needed because the literal begins with a zero byte and would otherwise
        // give an empty string.
        const std::string guid("\x00\x01\x02\x80\xFF\x00\x10\x20\x30\x40\x50\x60\x70\x7F\x00\x01", 16);
        const std::string secret("\xFF\x00\xFE\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x00", 16);
        TSessionHandle session = MakeSession(guid, secret);
        TSessionHandle back;
        Decode(Encode(session), back);
        EXPECT_EQ(guid, back.sessionId.guid);
        EXPECT_EQ(secret, back.sessionId.secret);
        EXPECT_TRUE(session == back);

        // Same identifiers, but with the version set on one side and absent on the other, so the
        // handles are unequal. Code that looks up a handle by comparison has to keep the version
        // as it was received.
        TSessionHandle versioned = session;
        versioned.__set_serverProtocolVersion(TProtocolVersion::HIVE_CLI_SERVICE_PROTOCOL_V1);
        EXPECT_FALSE(session == versioned);
        // Cuts off the last byte of the secret, which is a zero. A comparison that stopped at zero
        // bytes would miss the difference; one that includes the length finds it.
        TSessionHandle otherSecret = MakeSession(guid, secret.substr(0, 15));
        EXPECT_FALSE(session == otherSecret);
    }

    TEST(MessageWire, PrintingFollowsDeclarationOrderAndMasksSecrets)
    {
        // Compares the whole text, so adding, renaming or moving a field of TStatus changes it.
        // Optional fields that are absent are printed as <null> and not left out.
        EXPECT_EQ("TStatus(statusCode=SUCCESS_STATUS, infoMessages=<null>, sqlState=<null>, "
                  "errorCode=<null>, errorMessage=<null>)",
                  apache::thrift::to_string(TStatus()));

        TOpenSessionReq req;
        req.__set_username("alice");
        req.__set_password("hunter2");
        req.configuration["b"] = "2";
        req.configuration["a"] = "1";
        req.__isset.configuration = true;
        const std::string text = apache::thrift::to_string(req);
        EXPECT_EQ(std::string::npos, text.find("hunter2")) << text;
        EXPECT_NE(std::string::npos, text.find(std::string("password=") + Talvo::Protocol::SECRET_MASK));
        EXPECT_NE(std::string::npos, text.find("username=alice"));
        EXPECT_NE(std::string::npos, text.find("configuration={a: 1, b: 2}"));
        EXPECT_NE(std::string::npos, text.find("client_protocol=HIVE_CLI_SERVICE_PROTOCOL_V8"));
        std::ostringstream streamed;
        // Streams the password by itself as well as within the request: the field's own type does
        // the masking, so it holds even where the request's printer is not involved.
        streamed << req.password << ' ' << req;
        EXPECT_EQ(std::string::npos, streamed.str().find("hunter2"));
        // An absent password prints as <null>, not as the mask, so a log still tells whether one
        // was set.
        TOpenSessionReq noPassword;
        EXPECT_NE(std::string::npos, apache::thrift::to_string(noPassword).find("password=<null>"));

        // The guid stays readable so that a session can be followed in a log, while the secret
        // beside it is hidden.
        const TSessionHandle session = MakeSession("visible-guid", "hidden-secret");
        const std::string handleText = apache::thrift::to_string(session);
        EXPECT_NE(std::string::npos, handleText.find("guid=visible-guid"));
        EXPECT_EQ(std::string::npos, handleText.find("hidden-secret")) << handleText;

        TCancelDelegationTokenReq token;
        token.delegationToken = "tok-value";
        EXPECT_EQ(std::string::npos, apache::thrift::to_string(token).find("tok-value"));

        // A result-file link may be signed in its query, and its headers may carry keys.
        TSparkArrowResultLink link;
        // The text is kept up to and including the question mark and the whole query is replaced,
        // X-Expires as well as the signature. For headers the name is kept and the value is
        // masked.
        link.fileLink = "https://store/results/f1?X-Signature=sig-value&X-Expires=1";
        link.httpHeaders["x-key"] = "key-value";
        link.__isset.httpHeaders = true;
        const std::string linkText = apache::thrift::to_string(link);
        EXPECT_NE(std::string::npos, linkText.find(std::string("fileLink=https://store/results/f1?") +
                                                   Talvo::Protocol::SECRET_MASK)) << linkText;
        EXPECT_NE(std::string::npos, linkText.find(std::string("x-key: ") + Talvo::Protocol::SECRET_MASK));
        EXPECT_EQ(std::string::npos, linkText.find("sig-value"));
        EXPECT_EQ(std::string::npos, linkText.find("key-value"));
        // Without a query the link prints in full. The comma in the expected text shows that no
        // mask was added after it.
        link.fileLink = "https://store/results/f2";
        EXPECT_NE(std::string::npos, apache::thrift::to_string(link).find("fileLink=https://store/results/f2,"));

        TByteValue byte;
        // A byte is streamed as a character, so 65 appears as A and not as a number.
        byte.__set_value(65);
        EXPECT_EQ("TByteValue(value=A)", apache::thrift::to_string(byte));
        TDoubleValue dbl;
        dbl.__set_value(0.1);
        // Printed with 17 significant digits, enough to recover the exact double; this is why 0.1
        // shows its rounding tail.
        EXPECT_EQ("TDoubleValue(value=0.10000000000000001)", apache::thrift::to_string(dbl));
        TBoolValue flag;
        flag.__set_value(true);
        EXPECT_EQ("TBoolValue(value=1)", apache::thrift::to_string(flag));
        TPrimitiveTypeEntry entry;
        entry.type = static_cast<TTypeId::type>(99);
        EXPECT_EQ("TPrimitiveTypeEntry(type=99, typeQualifiers=<null>)", apache::thrift::to_string(entry));
    }

    // Swaps a filled reply with an untouched one, so the variable names are the wrong way round
    // afterwards: empty holds the content and full holds nothing.
    TEST(MessageWire, SwapExchangesWholeReplies)
    {
        TFetchResultsResp full;
        full.status.__set_errorMessage("m");
        full.__set_hasMoreRows(true);
        full.results.rows.resize(3);
        full.__isset.results = true;
        TFetchResultsResp empty;
        swap(full, empty);
        // The flags must move together with the values. If just the values were exchanged, the
        // three rows would be in empty but count as absent, and full would claim results it no
        // longer has. The nested status is checked for the same reason.
        EXPECT_TRUE(empty.__isset.hasMoreRows && empty.__isset.results && empty.status.__isset.errorMessage);
        EXPECT_EQ(3u, empty.results.rows.size());
        EXPECT_FALSE(full.__isset.hasMoreRows || full.__isset.results || full.status.__isset.errorMessage);
        EXPECT_TRUE(full.results.rows.empty());
    }
}
