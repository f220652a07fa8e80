/*
 * Answers which SQL type results when two operand types meet in an operation, by reading one cell
 * of a constant 36 by 36 table. GetEntry first widens an unsigned operand that meets a signed one,
 * turns both type codes into indexes, picks the table for the operation code and returns the cell,
 * or throws when the pair has no result. TypeIndex, the row order and the column order must agree,
 * since nothing else ties a cell to its types. Two further mappings turn an operation code into an
 * operator identifier or into text, the latter also serving GetEntry's error.
 */
#include "SQLEngine/AETree/AESqlTypesLookupTable.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sql.h>
#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

// Named inside the anonymous namespace: the short cell names and helpers must not meet another
// file's in a unity batch.
namespace
{
namespace LookupTableData
{
    // Rows and columns of each table, matching the indexes 0 to 35 that TypeIndex can return. A
    // new type needs a new index, a further row in each table and a further cell in each existing
    // row. A cell left out of an initialiser would be zero, which differs from XX and so would
    // pass as a result.
    constexpr int TYPE_COUNT = 36;

    // Cell names: the result codes, -999 for a pair without a result.
    constexpr talvo_int16 XX = -999;
    // The cells hold the ODBC codes themselves, so a result needs no translation on its way out.
    // As the left operand of plus, fixed text stays fixed against fixed or varying narrow text:
    // CHAR plus VARCHAR gives CHAR, while VARCHAR plus CHAR gives VARCHAR. The set-operation table
    // has no CHAR result at all; CHAR with CHAR gives VARCHAR there.
    constexpr talvo_int16 CH = SQL_CHAR;
    // In the comparison table varying text yields to the type it meets, so VARCHAR with INTEGER
    // gives INTEGER and VARCHAR with DATE gives DATE. In a set operation the same two pairs have
    // no result, because text mixes only with text there.
    constexpr talvo_int16 VC = SQL_VARCHAR;
    // Long text absorbs the shorter narrow kinds: LONGVARCHAR with CHAR gives LONGVARCHAR in the
    // plus, comparison and set-operation tables, in either order. In the comparison table it also
    // wins over numbers, so INTEGER with LONGVARCHAR gives LONGVARCHAR, whereas INTEGER with
    // VARCHAR gives INTEGER.
    constexpr talvo_int16 LVC = SQL_LONGVARCHAR;
    // BIT takes part in arithmetic like a number: BIT plus BIT gives DOUBLE, and BIT times DECIMAL
    // gives DECIMAL. Unlike the integers it cannot be added to a date or a timestamp; those cells
    // are XX on both sides.
    constexpr talvo_int16 BIT = SQL_BIT;
    // The four integer types from here to BIGINT have identical rows and columns in the four
    // arithmetic tables, so their width makes no difference there. It shows in the comparison and
    // set-operation tables, where the wider of two integers is the result: TINYINT with INTEGER
    // gives INTEGER.
    constexpr talvo_int16 TI = SQL_TINYINT;
    constexpr talvo_int16 SI = SQL_SMALLINT;
    // INTEGER does not come out of integer arithmetic: INTEGER plus, minus, times or divided by
    // INTEGER gives DOUBLE in each case. Whoever builds a column from the result must not assume
    // that two integers make an integer.
    constexpr talvo_int16 INT = SQL_INTEGER;
    // The integer steps end here. A comparison or set operation of BIGINT with a narrower integer
    // gives BIGINT in either order, and beyond it Widen leaves the integers for DECIMAL.
    constexpr talvo_int16 BI = SQL_BIGINT;
    // FLOAT and DOUBLE are distinct codes with rows of their own. FLOAT times FLOAT gives DOUBLE,
    // but FLOAT times DECIMAL gives FLOAT. In set operations FLOAT with FLOAT stays FLOAT, and
    // FLOAT with INTEGER gives DOUBLE.
    constexpr talvo_int16 FLT = SQL_FLOAT;
    // REAL does not survive arithmetic: each numeric partner, another REAL included, gives DOUBLE.
    // As the left side of a set operation it stays REAL against REAL only, and gives DOUBLE
    // against the other numbers.
    constexpr talvo_int16 REA = SQL_REAL;
    // Exact types win over integers and lose to approximate ones in the arithmetic tables: INTEGER
    // times DECIMAL gives DECIMAL, FLOAT with DECIMAL gives FLOAT, and REAL or DOUBLE with DECIMAL
    // gives DOUBLE. A cell is a type code alone and says nothing of the result's precision or
    // scale.
    constexpr talvo_int16 DEC = SQL_DECIMAL;
    // NUMERIC and DECIMAL are separate results, and in arithmetic the operand order can decide
    // between them: INTEGER with NUMERIC gives NUMERIC, but NUMERIC with INTEGER gives DECIMAL.
    // NUMERIC with NUMERIC stays NUMERIC, and a mix of NUMERIC and DECIMAL gives DECIMAL in either
    // order.
    constexpr talvo_int16 NUM = SQL_NUMERIC;
    // A timestamp moved by an integer or by one of the interval types stays a timestamp: TIMESTAMP
    // plus INTEGER and TIMESTAMP minus INTERVAL MONTH both give TIMESTAMP. Two timestamps cannot
    // be added, but subtracting one from the other gives DOUBLE.
    constexpr talvo_int16 TS = SQL_TYPE_TIMESTAMP;
    // One wide text operand makes a plus result wide, whichever side it is on: CHAR plus WVARCHAR
    // gives WCHAR, with the left side still deciding between fixed and varying, and WCHAR plus
    // LONGVARCHAR gives WLONGVARCHAR.
    constexpr talvo_int16 WCH = SQL_WCHAR;
    constexpr talvo_int16 WVC = SQL_WVARCHAR;
    // The strongest text type: combined with another text type on either side, it is the result in
    // the plus, comparison and set-operation tables. In the comparison table it also wins over
    // numbers, so DOUBLE with WLONGVARCHAR gives WLONGVARCHAR.
    constexpr talvo_int16 WLVC = SQL_WLONGVARCHAR;
    // The three binary types have results in the set-operation table only, and there only among
    // themselves: BINARY with BINARY stays BINARY, and BINARY with VARBINARY gives VARBINARY. An
    // arithmetic or comparison lookup with one of them finds XX and throws.
    constexpr talvo_int16 BIN = SQL_BINARY;
    constexpr talvo_int16 VBIN = SQL_VARBINARY;
    // The long kind wins among the binary types as it does among the text types: LONGVARBINARY
    // with BINARY or VARBINARY gives LONGVARBINARY, in either order.
    constexpr talvo_int16 LVBIN = SQL_LONGVARBINARY;
    // Arithmetic on two numbers gives DOUBLE whenever neither is DECIMAL or NUMERIC. DOUBLE is
    // also the difference between two dates or timestamps, so DATE minus TIMESTAMP is a number and
    // not an interval.
    constexpr talvo_int16 DBL = SQL_DOUBLE;
    // In plus and minus a date accepts an integer and the DAY, MONTH, YEAR and YEAR TO MONTH
    // intervals on its right, and stays a date. An interval with an hour, minute or second field
    // has no result with DATE, although the same interval is accepted by TIMESTAMP.
    constexpr talvo_int16 DT = SQL_TYPE_DATE;
    // The counterpart of DATE: in plus and minus a time accepts the intervals built from hours,
    // minutes and seconds alone. TIME plus INTERVAL HOUR gives TIME, while INTERVAL DAY TO HOUR
    // has no result with it. Neither TIME plus INTEGER nor TIME minus TIME has one.
    constexpr talvo_int16 TM = SQL_TYPE_TIME;
    // Combining two intervals of the day-time family gives a type that covers the fields of both:
    // DAY plus HOUR gives DAY TO HOUR, and DAY plus MINUTE gives DAY TO MINUTE, with the hours in
    // between included.
    constexpr talvo_int16 D = SQL_INTERVAL_DAY;
    constexpr talvo_int16 D_H = SQL_INTERVAL_DAY_TO_HOUR;
    constexpr talvo_int16 D_MI = SQL_INTERVAL_DAY_TO_MINUTE;
    // The widest interval of the day-time family, and therefore the result whenever it meets
    // another member in the plus, minus, comparison and set-operation tables. DAY TO SECOND with
    // HOUR, for example, gives DAY TO SECOND in either order.
    constexpr talvo_int16 D_S = SQL_INTERVAL_DAY_TO_SECOND;
    // When two intervals are combined, a single-field type comes out only if both sides are that
    // type: HOUR plus HOUR gives HOUR, but HOUR plus MINUTE gives HOUR TO MINUTE.
    constexpr talvo_int16 H = SQL_INTERVAL_HOUR;
    // For a pair of intervals the plus, minus, comparison and set-operation tables hold the same
    // cells; HOUR TO MINUTE with DAY gives DAY TO MINUTE in all four. A change to one of these
    // cells has to be weighed against the other three tables.
    constexpr talvo_int16 H_MI = SQL_INTERVAL_HOUR_TO_MINUTE;
    constexpr talvo_int16 H_S = SQL_INTERVAL_HOUR_TO_SECOND;
    // An interval may also stand to the left of the time it moves, but in plus alone: MINUTE plus
    // TIME gives TIME and MINUTE plus TIMESTAMP gives TIMESTAMP, while MINUTE minus TIME and
    // MINUTE minus TIMESTAMP are XX.
    constexpr talvo_int16 MI = SQL_INTERVAL_MINUTE;
    constexpr talvo_int16 MI_S = SQL_INTERVAL_MINUTE_TO_SECOND;
    // Month and year intervals form a family apart. Against a day-time interval each table holds
    // XX, as a month has no fixed number of days. Within the family MONTH plus YEAR gives YEAR TO
    // MONTH, in either order.
    constexpr talvo_int16 MO = SQL_INTERVAL_MONTH;
    constexpr talvo_int16 S = SQL_INTERVAL_SECOND;
    // Multiplying or dividing an interval by a number leaves its type alone: YEAR times DECIMAL is
    // still YEAR and gains no month field, whatever the factor's value is at run time, because the
    // lookup sees types and not values.
    constexpr talvo_int16 Y = SQL_INTERVAL_YEAR;
    constexpr talvo_int16 Y_MO = SQL_INTERVAL_YEAR_TO_MONTH;
    // A GUID has no result in the arithmetic tables. Compared with one of the six text types it
    // gives GUID, in either order, and a set operation accepts it only with another GUID.
    constexpr talvo_int16 GUID = SQL_GUID;

    // Rows are the left operand, columns the right one, both in the order of TypeIndex:
    //  CH    VC    LVC   BIT   TI    SI    INT   BI    FLT   REA   DEC   NUM   TS    WCH   WVC   WLVC  BIN   VBIN
    //  LVBIN DBL   DT    TM    D     D_H   D_MI  D_S   H     H_MI  H_S   MI    MI_S  MO    S     Y     Y_MO  GUID
    // clang-format off
    const talvo_int16 s_binaryPlusTableHybrid[TYPE_COUNT][TYPE_COUNT] = {
        /* CH    */ {CH  , CH  , LVC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WCH , WCH , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VC    */ {VC  , VC  , LVC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WVC , WVC , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVC   */ {LVC , LVC , LVC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WLVC, WLVC, WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BIT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , TS  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* SI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , TS  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* INT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , TS  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , TS  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* FLT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , FLT , FLT , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* REA   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DEC   */ {XX  , DEC , XX  , DEC , DEC , DEC , DEC , DEC , FLT , DBL , DEC , DEC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* NUM   */ {XX  , DEC , XX  , DEC , DEC , DEC , DEC , DEC , FLT , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TS    */ {XX  , XX  , XX  , XX  , TS  , TS  , TS  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , XX},
        /* WCH   */ {WCH , WCH , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WCH , WCH , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WVC   */ {WVC , WVC , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WVC , WVC , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WLVC  */ {WLVC, WLVC, WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WLVC, WLVC, WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BIN   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VBIN  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVBIN */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DBL   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DT    */ {XX  , XX  , XX  , XX  , DT  , DT  , DT  , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DT  , XX  , DT  , DT  , XX},
        /* TM    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TM  , TM  , TM  , TM  , TM  , XX  , TM  , XX  , XX  , XX},
        /* D     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DT  , XX  , D   , D_H , D_MI, D_S , D_H , D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_H   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_H , D_H , D_MI, D_S , D_H , D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_MI  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, D_MI, D_MI, D_S , D_MI, D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_S   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , XX  , D_S , XX  , XX  , XX},
        /* H     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TM  , D_H , D_H , D_MI, D_S , H   , H_MI, H_S , H_MI, H_S , XX  , H_S , XX  , XX  , XX},
        /* H_MI  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TM  , D_MI, D_MI, D_MI, D_S , H_MI, H_MI, H_S , H_MI, H_S , XX  , H_S , XX  , XX  , XX},
        /* H_S   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TM  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , H_S , H_S , XX  , H_S , XX  , XX  , XX},
        /* MI    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TM  , D_MI, D_MI, D_MI, D_S , H_MI, H_MI, H_S , MI  , MI_S, XX  , MI_S, XX  , XX  , XX},
        /* MI_S  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TM  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , MI_S, MI_S, XX  , MI_S, XX  , XX  , XX},
        /* MO    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , MO  , XX  , Y_MO, Y_MO, XX},
        /* S     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TM  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , H_S , H_S , XX  , S   , XX  , XX  , XX},
        /* Y     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y_MO, XX  , Y   , Y_MO, XX},
        /* Y_MO  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y_MO, XX  , Y_MO, Y_MO, XX},
        /* GUID  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
    };

    // Departs from plus where subtraction cannot be turned round. DATE minus INTEGER gives DATE,
    // but INTEGER minus DATE has no result, though INTEGER plus DATE has one; nor can a date, time
    // or timestamp be subtracted from an interval. Text minus text is XX, so the string pairs that
    // plus accepts are refused here. TIMESTAMP minus DATE gives DOUBLE, where plus has no result.
    const talvo_int16 s_binaryMinusTableHybrid[TYPE_COUNT][TYPE_COUNT] = {
        /* CH    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VC    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , INT , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVC   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BIT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* SI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* INT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* FLT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , FLT , FLT , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* REA   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DEC   */ {XX  , XX  , XX  , DEC , DEC , DEC , DEC , DEC , FLT , DBL , DEC , DEC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* NUM   */ {XX  , XX  , XX  , DEC , DEC , DEC , DEC , DEC , FLT , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TS    */ {DBL , XX  , XX  , XX  , TS  , TS  , TS  , TS  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , TS  , XX},
        /* WCH   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WVC   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WLVC  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BIN   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VBIN  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVBIN */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DBL   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DT    */ {XX  , XX  , XX  , XX  , DT  , DT  , DT  , DT  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DT  , XX  , DT  , DT  , XX},
        /* TM    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TM  , TM  , TM  , TM  , TM  , XX  , TM  , XX  , XX  , XX},
        /* D     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D   , D_H , D_MI, D_S , D_H , D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_H   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_H , D_H , D_MI, D_S , D_H , D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_MI  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, D_MI, D_MI, D_S , D_MI, D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_S   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , XX  , D_S , XX  , XX  , XX},
        /* H     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_H , D_H , D_MI, D_S , H   , H_MI, H_S , H_MI, H_S , XX  , H_S , XX  , XX  , XX},
        /* H_MI  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, D_MI, D_MI, D_S , H_MI, H_MI, H_S , H_MI, H_S , XX  , H_S , XX  , XX  , XX},
        /* H_S   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , H_S , H_S , XX  , H_S , XX  , XX  , XX},
        /* MI    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, D_MI, D_MI, D_S , H_MI, H_MI, H_S , MI  , MI_S, XX  , MI_S, XX  , XX  , XX},
        /* MI_S  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , MI_S, MI_S, XX  , MI_S, XX  , XX  , XX},
        /* MO    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , MO  , XX  , Y_MO, Y_MO, XX},
        /* S     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , H_S , H_S , XX  , S   , XX  , XX  , XX},
        /* Y     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y_MO, XX  , Y   , Y_MO, XX},
        /* Y_MO  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y_MO, XX  , Y_MO, Y_MO, XX},
        /* GUID  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
    };

    // The left operand brings the unit: INTERVAL DAY divided by INTEGER gives INTERVAL DAY, while
    // INTEGER divided by INTERVAL DAY and an interval divided by an interval have no result. Text,
    // dates, times and timestamps have none either. INTEGER divided by INTEGER gives DOUBLE, a
    // type that can hold 3.5 for 7 / 2.
    const talvo_int16 s_divisionTable[TYPE_COUNT][TYPE_COUNT] = {
        /* CH    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VC    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVC   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BIT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* SI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* INT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* FLT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , FLT , FLT , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* REA   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DEC   */ {XX  , XX  , XX  , DEC , DEC , DEC , DEC , DEC , FLT , DBL , DEC , DEC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* NUM   */ {XX  , XX  , XX  , DEC , DEC , DEC , DEC , DEC , FLT , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TS    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WCH   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WVC   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WLVC  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BIN   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VBIN  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVBIN */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DBL   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DT    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TM    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* D     */ {XX  , XX  , XX  , D   , D   , D   , D   , D   , D   , D   , D   , D   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* D_H   */ {XX  , XX  , XX  , D_H , D_H , D_H , D_H , D_H , D_H , D_H , D_H , D_H , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_H , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* D_MI  */ {XX  , XX  , XX  , D_MI, D_MI, D_MI, D_MI, D_MI, D_MI, D_MI, D_MI, D_MI, XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* D_S   */ {XX  , XX  , XX  , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* H     */ {XX  , XX  , XX  , H   , H   , H   , H   , H   , H   , H   , H   , H   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , H   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* H_MI  */ {XX  , XX  , XX  , H_MI, H_MI, H_MI, H_MI, H_MI, H_MI, H_MI, H_MI, H_MI, XX  , XX  , XX  , XX  , XX  , XX  , XX  , H_MI, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* H_S   */ {XX  , XX  , XX  , H_S , H_S , H_S , H_S , H_S , H_S , H_S , H_S , H_S , XX  , XX  , XX  , XX  , XX  , XX  , XX  , H_S , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* MI    */ {XX  , XX  , XX  , MI  , MI  , MI  , MI  , MI  , MI  , MI  , MI  , MI  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , MI  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* MI_S  */ {XX  , XX  , XX  , MI_S, MI_S, MI_S, MI_S, MI_S, MI_S, MI_S, MI_S, MI_S, XX  , XX  , XX  , XX  , XX  , XX  , XX  , MI_S, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* MO    */ {XX  , XX  , XX  , MO  , MO  , MO  , MO  , MO  , MO  , MO  , MO  , MO  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , MO  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* S     */ {XX  , XX  , XX  , S   , S   , S   , S   , S   , S   , S   , S   , S   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , S   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* Y     */ {XX  , XX  , XX  , Y   , Y   , Y   , Y   , Y   , Y   , Y   , Y   , Y   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* Y_MO  */ {XX  , XX  , XX  , Y_MO, Y_MO, Y_MO, Y_MO, Y_MO, Y_MO, Y_MO, Y_MO, Y_MO, XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y_MO, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* GUID  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
    };

    // Here an interval may stand on either side of a number: INTEGER times INTERVAL DAY and
    // INTERVAL DAY times INTEGER both give INTERVAL DAY. Two intervals have no product. The cells
    // for pairs of numbers equal those of the division table, so INTEGER times INTEGER is DOUBLE
    // as well.
    const talvo_int16 s_multiplicationTableHybrid[TYPE_COUNT][TYPE_COUNT] = {
        /* CH    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VC    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVC   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BIT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, XX},
        /* TI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, XX},
        /* SI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, XX},
        /* INT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, XX},
        /* BI    */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, XX},
        /* FLT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , FLT , FLT , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, XX},
        /* REA   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, XX},
        /* DEC   */ {XX  , XX  , XX  , DEC , DEC , DEC , DEC , DEC , FLT , DBL , DEC , DEC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, XX},
        /* NUM   */ {XX  , XX  , XX  , DEC , DEC , DEC , DEC , DEC , FLT , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, XX},
        /* TS    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WCH   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WVC   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WLVC  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BIN   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VBIN  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVBIN */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DBL   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, XX},
        /* DT    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TM    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* D     */ {XX  , XX  , XX  , D   , D   , D   , D   , D   , D   , D   , D   , D   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* D_H   */ {XX  , XX  , XX  , D_H , D_H , D_H , D_H , D_H , D_H , D_H , D_H , D_H , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_H , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* D_MI  */ {XX  , XX  , XX  , D_MI, D_MI, D_MI, D_MI, D_MI, D_MI, D_MI, D_MI, D_MI, XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* D_S   */ {XX  , XX  , XX  , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* H     */ {XX  , XX  , XX  , H   , H   , H   , H   , H   , H   , H   , H   , H   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , H   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* H_MI  */ {XX  , XX  , XX  , H_MI, H_MI, H_MI, H_MI, H_MI, H_MI, H_MI, H_MI, H_MI, XX  , XX  , XX  , XX  , XX  , XX  , XX  , H_MI, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* H_S   */ {XX  , XX  , XX  , H_S , H_S , H_S , H_S , H_S , H_S , H_S , H_S , H_S , XX  , XX  , XX  , XX  , XX  , XX  , XX  , H_S , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* MI    */ {XX  , XX  , XX  , MI  , MI  , MI  , MI  , MI  , MI  , MI  , MI  , MI  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , MI  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* MI_S  */ {XX  , XX  , XX  , MI_S, MI_S, MI_S, MI_S, MI_S, MI_S, MI_S, MI_S, MI_S, XX  , XX  , XX  , XX  , XX  , XX  , XX  , MI_S, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* MO    */ {XX  , XX  , XX  , MO  , MO  , MO  , MO  , MO  , MO  , MO  , MO  , MO  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , MO  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* S     */ {XX  , XX  , XX  , S   , S   , S   , S   , S   , S   , S   , S   , S   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , S   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* Y     */ {XX  , XX  , XX  , Y   , Y   , Y   , Y   , Y   , Y   , Y   , Y   , Y   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y   , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* Y_MO  */ {XX  , XX  , XX  , Y_MO, Y_MO, Y_MO, Y_MO, Y_MO, Y_MO, Y_MO, Y_MO, Y_MO, XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y_MO, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* GUID  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
    };

    // A cell names a common type for the two sides, not the type of the truth value: INTEGER with
    // BIGINT gives BIGINT. Short text takes the type of a number, date, interval or GUID to its
    // right, as CHAR with DECIMAL gives DECIMAL. Among the date-time types TIMESTAMP wins, then
    // DATE: TIME with TIMESTAMP gives TIMESTAMP, and TIME with DATE gives DATE.
    const talvo_int16 s_booleanExprCoercionTableKiv[TYPE_COUNT][TYPE_COUNT] = {
        /* CH    */ {CH  , VC  , LVC , BIT , TI  , SI  , INT , BI  , FLT , REA , DEC , NUM , TS  , WCH , WVC , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, GUID},
        /* VC    */ {VC  , VC  , LVC , BIT , TI  , SI  , INT , BI  , FLT , REA , DEC , NUM , TS  , WCH , WVC , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, GUID},
        /* LVC   */ {LVC , LVC , LVC , LVC , LVC , LVC , LVC , LVC , LVC , LVC , LVC , LVC , TS  , LVC , LVC , WLVC, XX  , XX  , XX  , LVC , DT  , TM  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, GUID},
        /* BIT   */ {BIT , BIT , LVC , BIT , TI  , SI  , INT , BI  , FLT , REA , DEC , NUM , TS  , BIT , BIT , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TI    */ {TI  , TI  , LVC , TI  , TI  , SI  , INT , BI  , FLT , REA , DEC , NUM , TS  , TI  , TI  , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* SI    */ {SI  , SI  , LVC , SI  , SI  , SI  , INT , BI  , FLT , REA , DEC , NUM , TS  , SI  , SI  , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* INT   */ {INT , INT , LVC , INT , INT , INT , INT , BI  , FLT , REA , DEC , NUM , TS  , INT , INT , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BI    */ {BI  , BI  , LVC , BI  , BI  , BI  , BI  , BI  , FLT , REA , DEC , NUM , TS  , BI  , BI  , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* FLT   */ {FLT , FLT , LVC , FLT , FLT , FLT , FLT , FLT , FLT , REA , FLT , FLT , XX  , FLT , FLT , WLVC, XX  , XX  , XX  , FLT , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* REA   */ {REA , REA , LVC , REA , REA , REA , REA , REA , REA , REA , REA , REA , TS  , REA , REA , WLVC, XX  , XX  , XX  , REA , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DEC   */ {DEC , DEC , LVC , DEC , DEC , DEC , DEC , DEC , FLT , REA , DEC , DEC , TS  , DEC , DEC , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* NUM   */ {NUM , NUM , LVC , NUM , NUM , NUM , NUM , NUM , FLT , REA , DEC , NUM , TS  , NUM , NUM , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TS    */ {TS  , TS  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , TS  , TS  , TS  , XX  , XX  , XX  , TS  , TS  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WCH   */ {WCH , WCH , LVC , BIT , TI  , SI  , INT , BI  , FLT , REA , DEC , NUM , TS  , WCH , WVC , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, GUID},
        /* WVC   */ {WVC , WVC , LVC , BIT , TI  , SI  , INT , BI  , FLT , REA , DEC , NUM , TS  , WVC , WVC , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, GUID},
        /* WLVC  */ {WLVC, WLVC, WLVC, WLVC, WLVC, WLVC, WLVC, WLVC, WLVC, WLVC, WLVC, WLVC, TS  , WLVC, WLVC, WLVC, XX  , XX  , XX  , WLVC, DT  , TM  , D   , D_H , D_MI, D_S , H   , H_MI, H_S , MI  , MI_S, MO  , S   , Y   , Y_MO, GUID},
        /* BIN   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VBIN  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVBIN */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DBL   */ {DBL , DBL , LVC , DBL , DBL , DBL , DBL , DBL , FLT , REA , DBL , DBL , TS  , DBL , DBL , WLVC, XX  , XX  , XX  , DBL , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DT    */ {DT  , DT  , DT  , DT  , DT  , DT  , DT  , DT  , DT  , DT  , DT  , DT  , TS  , DT  , DT  , DT  , XX  , XX  , XX  , DT  , DT  , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TM    */ {TM  , TM  , TM  , TM  , TM  , TM  , TM  , TM  , TM  , TM  , TM  , TM  , TS  , TM  , TM  , TM  , XX  , XX  , XX  , TM  , DT  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* D     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D   , D_H , D_MI, D_S , D_H , D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_H   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_H , D_H , D_MI, D_S , D_H , D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_MI  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, D_MI, D_MI, D_S , D_MI, D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_S   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , XX  , D_S , XX  , XX  , XX},
        /* H     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_H , D_H , D_MI, D_S , H   , H_MI, H_S , H_MI, H_S , XX  , H_S , XX  , XX  , XX},
        /* H_MI  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, D_MI, D_MI, D_S , H_MI, H_MI, H_S , H_MI, H_S , XX  , H_S , XX  , XX  , XX},
        /* H_S   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , H_S , H_S , XX  , H_S , XX  , XX  , XX},
        /* MI    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, D_MI, D_MI, D_S , H_MI, H_MI, H_S , MI  , MI_S, XX  , MI_S, XX  , XX  , XX},
        /* MI_S  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , MI_S, MI_S, XX  , MI_S, XX  , XX  , XX},
        /* MO    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , MO  , XX  , Y_MO, Y_MO, XX},
        /* S     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , H_S , H_S , XX  , S   , XX  , XX  , XX},
        /* Y     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y_MO, XX  , Y   , Y_MO, XX},
        /* Y_MO  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y_MO, XX  , Y_MO, Y_MO, XX},
        /* GUID  */ {GUID, GUID, GUID, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , GUID, GUID, GUID, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , GUID},
    };

    // The result has to serve rows coming from both operands. Text results are of the varying or
    // long kinds, so CHAR with WCHAR gives WVARCHAR, and INTEGER with BIGINT gives BIGINT instead
    // of the DOUBLE of arithmetic. DATE with TIMESTAMP gives TIMESTAMP, but DATE with TIME has no
    // result. Text does not mix with numbers or dates here, although the comparison table allows
    // it.
    const talvo_int16 s_setOprTable[TYPE_COUNT][TYPE_COUNT] = {
        /* CH    */ {VC  , VC  , LVC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WVC , WVC , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VC    */ {VC  , VC  , LVC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WVC , WVC , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVC   */ {LVC , LVC , LVC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WLVC, WLVC, WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BIT   */ {XX  , XX  , XX  , BIT , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TI    */ {XX  , XX  , XX  , TI  , TI  , SI  , INT , BI  , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* SI    */ {XX  , XX  , XX  , SI  , SI  , SI  , INT , BI  , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* INT   */ {XX  , XX  , XX  , INT , INT , INT , INT , BI  , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BI    */ {XX  , XX  , XX  , BI  , BI  , BI  , BI  , BI  , DBL , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* FLT   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , FLT , DBL , FLT , FLT , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* REA   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , REA , DBL , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DEC   */ {XX  , XX  , XX  , DEC , DEC , DEC , DEC , DEC , FLT , DBL , DEC , DEC , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* NUM   */ {XX  , XX  , XX  , NUM , NUM , NUM , NUM , NUM , FLT , DBL , DEC , NUM , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TS    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WCH   */ {WVC , WVC , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WVC , WVC , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WVC   */ {WVC , WVC , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WVC , WVC , WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* WLVC  */ {WLVC, WLVC, WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , WLVC, WLVC, WLVC, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* BIN   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , BIN , VBIN, LVBIN, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* VBIN  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , VBIN, VBIN, LVBIN, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* LVBIN */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , LVBIN, LVBIN, LVBIN, XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DBL   */ {XX  , XX  , XX  , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DBL , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* DT    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , DT  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* TM    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TS  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , TM  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX},
        /* D     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D   , D_H , D_MI, D_S , D_H , D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_H   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_H , D_H , D_MI, D_S , D_H , D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_MI  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, D_MI, D_MI, D_S , D_MI, D_MI, D_S , D_MI, D_S , XX  , D_S , XX  , XX  , XX},
        /* D_S   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , D_S , XX  , D_S , XX  , XX  , XX},
        /* H     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_H , D_H , D_MI, D_S , H   , H_MI, H_S , H_MI, H_S , XX  , H_S , XX  , XX  , XX},
        /* H_MI  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, D_MI, D_MI, D_S , H_MI, H_MI, H_S , H_MI, H_S , XX  , H_S , XX  , XX  , XX},
        /* H_S   */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , H_S , H_S , XX  , H_S , XX  , XX  , XX},
        /* MI    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_MI, D_MI, D_MI, D_S , H_MI, H_MI, H_S , MI  , MI_S, XX  , MI_S, XX  , XX  , XX},
        /* MI_S  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , MI_S, MI_S, XX  , MI_S, XX  , XX  , XX},
        /* MO    */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , MO  , XX  , Y_MO, Y_MO, XX},
        /* S     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , D_S , D_S , D_S , D_S , H_S , H_S , H_S , H_S , H_S , XX  , S   , XX  , XX  , XX},
        /* Y     */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y_MO, XX  , Y   , Y_MO, XX},
        /* Y_MO  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , Y_MO, XX  , Y_MO, Y_MO, XX},
        /* GUID  */ {XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , XX  , GUID},
    };

    // clang-format on

    const talvo_int16 (*TableFor(AELookupTableCode in_code))[TYPE_COUNT]
    {
        // The return type is a pointer to rows of 36 cells, so the caller indexes it by left and
        // then right operand without a copy. It points to constant data that lives as long as the
        // program. The switch has no default label; a value that is no enumerator falls out of it
        // to the throw below.
        switch (in_code)
        {
            case AE_LTC_PLUS: return s_binaryPlusTableHybrid;
            case AE_LTC_MINUS: return s_binaryMinusTableHybrid;
            case AE_LTC_DIVIDE: return s_divisionTable;
            case AE_LTC_MULTIPLY: return s_multiplicationTableHybrid;
            case AE_LTC_BOOLEAN: return s_booleanExprCoercionTableKiv;
            // The three set operations bring two select lists to common column types in the same
            // way, so one table serves them. The code still matters after the lookup, because the
            // error text names the operation that was asked for.
            case AE_LTC_UNION:
            case AE_LTC_EXCEPT:
            case AE_LTC_INTERSECT: return s_setOprTable;
        }
        // Reached only by a value outside the enumeration, for instance one cast from an integer.
        // Without the throw, control would run off the end of a function that must return a
        // pointer.
        SE_THROW_INVALID_ARG();
    }

    // -1 for a type outside the tables; the ODBC 2 date-time codes share the ODBC 3 rows.
    int TypeIndex(talvo_int16 in_sqlType)
    {
        // ODBC type codes are neither contiguous nor all positive, with SQL_BIT at -7 and
        // SQL_TYPE_DATE at 91, so they cannot index an array themselves. The numbers returned
        // follow the order of rows and columns. Changing one without moving the matching row and
        // column in all six tables would yield another type's cells with no error raised.
        switch (in_sqlType)
        {
            // Index 0 is a real type, so a test for failure has to look for a negative value and
            // not for zero.
            case SQL_CHAR: return 0;
            case SQL_VARCHAR: return 1;
            case SQL_LONGVARCHAR: return 2;
            case SQL_BIT: return 3;
            case SQL_TINYINT: return 4;
            case SQL_SMALLINT: return 5;
            case SQL_INTEGER: return 6;
            case SQL_BIGINT: return 7;
            case SQL_FLOAT: return 8;
            case SQL_REAL: return 9;
            case SQL_DECIMAL: return 10;
            case SQL_NUMERIC: return 11;
            // Both codes reach index 12, but a result cell holds the ODBC 3 code alone:
            // SQL_TIMESTAMP plus SQL_INTEGER returns SQL_TYPE_TIMESTAMP. A caller comparing the
            // result with its operand's code must therefore expect a difference even where the
            // kind of type has not changed. Dates and times below behave alike.
            case SQL_TYPE_TIMESTAMP:
            case SQL_TIMESTAMP: return 12;
            case SQL_WCHAR: return 13;
            case SQL_WVARCHAR: return 14;
            case SQL_WLONGVARCHAR: return 15;
            case SQL_BINARY: return 16;
            case SQL_VARBINARY: return 17;
            case SQL_LONGVARBINARY: return 18;
            // DOUBLE sits apart from the other numbers, which fill indexes 3 to 11. A range test
            // on the index would miss it, and so would an edit that touches only the block of
            // numeric columns.
            case SQL_DOUBLE: return 19;
            case SQL_TYPE_DATE:
            case SQL_DATE: return 20;
            case SQL_TYPE_TIME:
            case SQL_TIME: return 21;
            // The interval codes take indexes 22 to 34, but neither family fills an unbroken
            // range: MONTH at 31 lies between MINUTE TO SECOND at 30 and SECOND at 32. Rows have
            // to be edited by their labels and not by assuming neighbours belong together.
            case SQL_INTERVAL_DAY: return 22;
            case SQL_INTERVAL_DAY_TO_HOUR: return 23;
            case SQL_INTERVAL_DAY_TO_MINUTE: return 24;
            case SQL_INTERVAL_DAY_TO_SECOND: return 25;
            case SQL_INTERVAL_HOUR: return 26;
            case SQL_INTERVAL_HOUR_TO_MINUTE: return 27;
            case SQL_INTERVAL_HOUR_TO_SECOND: return 28;
            case SQL_INTERVAL_MINUTE: return 29;
            case SQL_INTERVAL_MINUTE_TO_SECOND: return 30;
            case SQL_INTERVAL_MONTH: return 31;
            case SQL_INTERVAL_SECOND: return 32;
            case SQL_INTERVAL_YEAR: return 33;
            case SQL_INTERVAL_YEAR_TO_MONTH: return 34;
            // The highest index, one below TYPE_COUNT. A type added after it has to raise
            // TYPE_COUNT too, or its index would lie outside the arrays.
            case SQL_GUID: return 35;
            // Reports an unlisted type without raising; CheckedTypeIndex turns the answer into an
            // exception. Used directly as an index, -1 would read outside the table.
            default: return -1;
        }
    }

    // An unsigned operand against a signed one is looked up one integer step wider.
    talvo_int16 Widen(talvo_int16 in_sqlType)
    {
        // Each integer step gives room for the whole unsigned range: an unsigned TINYINT reaches
        // 255, beyond the 127 of a signed one but well within SMALLINT. The new code serves the
        // lookup alone; the operand's own description is not touched.
        switch (in_sqlType)
        {
            case SQL_TINYINT: return SQL_SMALLINT;
            case SQL_SMALLINT: return SQL_INTEGER;
            case SQL_INTEGER: return SQL_BIGINT;
            // There is no wider integer code to step to, and an unsigned BIGINT reaches
            // 18446744073709551615, past the signed maximum. The lookup then uses the DECIMAL row
            // or column: unsigned BIGINT plus signed INTEGER gives DECIMAL, where two signed
            // operands of the same types give DOUBLE.
            case SQL_BIGINT: return SQL_DECIMAL;
            // Types that are not integers keep their code, so a DECIMAL or REAL flagged as
            // unsigned beside a signed partner is looked up as it stands. A code outside the
            // tables also passes through unchanged and is caught by the index check that follows.
            default: return in_sqlType;
        }
    }

    // Gives GetEntry an index it can use without a further range test. The type it receives may
    // already be widened, but widening turns listed types into listed types, so it cannot be the
    // cause of a failure here.
    int CheckedTypeIndex(talvo_int16 in_sqlType)
    {
        const int index = TypeIndex(in_sqlType);
        if (index < 0)
        {
            // A different failure from the one for incompatible operands: this type has no row or
            // column at all, so no partner and no operation would help. An XX cell, by contrast,
            // refuses one pair for one operation.
            SEThrowInvalidSqlType(in_sqlType, __FILE__, __LINE__);
        }
        return index;
    }
}
}

// Traced for the UNION of an unsigned INTEGER and a signed SMALLINT: the flags differ, so INTEGER
// is widened to BIGINT, the indexes are 7 and 5, and the cell is BIGINT. With equal flags the
// indexes would be 6 and 5 and the cell INTEGER. The answer is a type code alone; whether the
// result is signed is not part of it.
talvo_int16 AESqlTypesLookupTable::GetEntry(
    AELookupTableCode in_code,
    talvo_int16 in_type1,
    bool in_isUnsigned1,
    talvo_int16 in_type2,
    bool in_isUnsigned2)
{
    using namespace LookupTableData;
    // Two signed or two unsigned operands are looked up as they are, so two unsigned INTEGER
    // columns in a UNION give INTEGER. The flags are compared for all types, not just numbers: an
    // unsigned INTEGER plus a DATE flagged as signed is looked up as BIGINT plus DATE, which still
    // gives DATE.
    if (in_isUnsigned1 != in_isUnsigned2)
    {
        if (in_isUnsigned1)
        {
            // The parameter itself is overwritten, so the steps below, the error text among them,
            // see the widened type. An unsigned BIGINT whose lookup fails beside a signed operand
            // is therefore named as DECIMAL in the message.
            in_type1 = Widen(in_type1);
        }
        else
        {
            // The left side is signed here and the right one unsigned. A signed BIGINT compared
            // with an unsigned INTEGER becomes BIGINT with BIGINT and gives BIGINT; against an
            // unsigned BIGINT the right side becomes DECIMAL, and so does the result.
            in_type2 = Widen(in_type2);
        }
    }
    // The left type is checked first, so when neither type is listed the left one is reported.
    // Both checks run before the table is chosen, which means that an unlisted type is also
    // reported ahead of an invalid operation code.
    const int index1 = CheckedTypeIndex(in_type1);
    const int index2 = CheckedTypeIndex(in_type2);
    // The left operand selects the row. Exchanging the indexes would turn DATE minus INTEGER, row
    // 20 and column 6 with the result DATE, into INTEGER minus DATE, row 6 and column 20, which is
    // XX.
    const talvo_int16 result = TableFor(in_code)[index1][index2];
    // The marker has to be caught before the value leaves, since a caller would otherwise take
    // -999 for an SQL type code and build a description from it.
    if (XX == result)
    {
        // Fetched on the failing path alone; a lookup that succeeds does not need the type names.
        const Support::SqlDataTypeUtilities& names = *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
        // The parameters are positional: left type, right type, then the operation. DATE plus
        // DATE, for instance, arrives here, as its cell in the plus table is XX, and the message
        // receives the name of DATE twice with the text for plus.
        TALVO_THROW(SESqlErrorException(
            SESqlError(SE_ERR_INCOMP_BINARY_OPERAND_TYPES),
            {names.GetStringForSqlType(in_type1), names.GetStringForSqlType(in_type2), GetStringForLUTCode(in_code)}));
    }
    // May be a type that neither operand has, such as DOUBLE for INTEGER divided by INTEGER, so
    // the caller cannot simply reuse one operand's description for the result.
    return result;
}

// Reads the type code and the unsigned flag from each description and leaves both unchanged.
// Length, precision and scale play no part in the choice, so two DECIMAL operands of different
// scale find the same cell. Errors are those of the overload above.
talvo_int16 AESqlTypesLookupTable::GetEntry(
    AELookupTableCode in_code,
    const Support::SqlTypeMetadata& in_left,
    const Support::SqlTypeMetadata& in_right)
{
    // Each code has to be followed by its own operand's flag. The codes are integers and the flags
    // booleans, which convert to each other silently, so arguments passed in a wrong order would
    // still compile and pick another cell.
    return GetEntry(in_code, in_left.GetSqlType(), in_left.IsUnsigned(), in_right.GetSqlType(), in_right.IsUnsigned());
}

// Gives each arithmetic and set operation its own operator identifier, including the three set
// operations that GetEntry serves from a single table. The mapping does not cover the comparison
// code, so the caller has to deal with comparisons before asking.
SEOperatorID AESqlTypesLookupTable::LUTCodeToOperatorID(AELookupTableCode in_code)
{
    switch (in_code)
    {
        case AE_LTC_PLUS: return SE_OP_ADD;
        case AE_LTC_MINUS: return SE_OP_SUBTRACT;
        case AE_LTC_DIVIDE: return SE_OP_DIVIDE;
        case AE_LTC_MULTIPLY: return SE_OP_MULTIPLY;
        case AE_LTC_UNION: return SE_OP_UNION;
        case AE_LTC_EXCEPT: return SE_OP_EXCEPT;
        case AE_LTC_INTERSECT: return SE_OP_INTERSECT;
        // Listed by name though it has no identifier to return: it leaves the switch and meets the
        // same invalid-argument throw as a value outside the enumeration.
        case AE_LTC_BOOLEAN: break;
    }
    SE_THROW_INVALID_ARG();
}

// Unlike LUTCodeToOperatorID, this covers all eight codes, comparison included, because GetEntry
// calls it to describe a failed lookup in whichever table was used. A code without a text would
// throw while that error is being built, and the caller would see an invalid argument instead of
// the two incompatible types.
talvo_wstring AESqlTypesLookupTable::GetStringForLUTCode(AELookupTableCode in_code)
{
    switch (in_code)
    {
        case AE_LTC_PLUS: return SE_ADD_STR();
        case AE_LTC_MINUS: return SE_SUBTRACT_STR();
        case AE_LTC_DIVIDE: return SE_DIVIDE_STR();
        case AE_LTC_MULTIPLY: return SE_MULTIPLY_STR();
        // Needed for failed comparison lookups, such as a BINARY operand against CHAR, whose cell
        // is XX.
        case AE_LTC_BOOLEAN: return SE_BOOLEAN_STR();
        case AE_LTC_UNION: return SE_UNION_STR();
        case AE_LTC_EXCEPT: return SE_EXCEPT_STR();
        case AE_LTC_INTERSECT: return SE_INTERSECT_STR();
    }
    // GetEntry cannot arrive here with an invalid code, as TableFor has already thrown for it by
    // then; the throw serves callers that ask for the text directly.
    SE_THROW_INVALID_ARG();
}
}
}
