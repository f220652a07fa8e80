-- The fidelity corpus's own statements: functions and statement forms that users and the
-- integration tests send beyond the engine's logic-test scripts. make_corpus.py reads it.
--
-- "-- == name" starts a concern; within it "-- setup" (tables and their rows, made once per
-- server), "-- queries" (compared, over several connections at once: they change nothing) and
-- "-- steps" (compared one by one on one connection in this file's order, after the queries:
-- statements that change tables, databases or the session) say what the statements after them
-- are. A statement ends with ";" at the end of a line. Tables start with "c_"; steps make their
-- own, dropping them first, as Spark keeps what a step made until its next run. No answer may
-- vary between runs.

-- == strings
-- setup
CREATE TABLE c_str (k INT, s STRING, t STRING);
INSERT INTO c_str VALUES (1, 'abc', 'x'), (2, 'hello world', 'ab'), (3, '', 'z'), (4, NULL, 'q'), (5, '  pad  ', 'p');
-- queries
SELECT k, lpad(s, 6, '*'), rpad(s, 6, '-') FROM c_str;
SELECT lpad('abc', 2, '*'), rpad('abc', 2, '*'), lpad('abc', 5), rpad('abc', 5);
SELECT lpad('7', 3, '0'), rpad('x', 4, 'yz'), lpad('', 2, 'a');
SELECT k, ltrim(s), rtrim(s), trim(s), length(trim(s)) FROM c_str;
SELECT k, upper(s), lower(s), initcap(s), reverse(s) FROM c_str;
SELECT k, instr(s, 'l'), locate('o', s), position('l' IN s) FROM c_str;
SELECT position('a' IN 'banana'), position('l', s, 4), position(NULL IN s), position(upper('l') IN upper(s)) FROM c_str;
SELECT k, left(s, 2), right(s, 3), substring(s, 2, 3), substr(s, -3) FROM c_str;
SELECT k, concat(s, t), concat_ws('/', s, t), s || t FROM c_str;
SELECT k, replace(s, 'l', 'L'), translate(s, 'lo', '01'), repeat(t, 3) FROM c_str;
SELECT k, char_length(s), octet_length(s), ascii(s), chr(65 + k) FROM c_str;
SELECT substring_index('a.b.c', '.', 2), split_part('a,b,c', ',', 2), regexp_replace('a1b22', '[0-9]+', '#');
SELECT regexp_extract('id=42;', 'id=([0-9]+)', 1), 'abc' RLIKE '^a.c$', 'abc' LIKE 'a_c';
SELECT format_string('%d-%s', 7, 'x'), upper(md5('a')), sha1('a'), crc32('a');
SELECT base64('ab'), hex('ab'), levenshtein('kitten', 'sitting'), soundex('Robert');
SELECT startswith('spark', 'sp'), endswith('spark', 'rk'), contains('spark', 'ar');
SELECT ucase('a'), lcase('B'), space(2) || '|', nvl(NULL, 'n'), nvl2(NULL, 'a', 'b');
SELECT k, COALESCE(s, 'none'), IF(s IS NULL, 'n', 'v'), NULLIF(s, 'abc') FROM c_str;
SELECT t, COUNT(*), MAX(s), MIN(length(s)) FROM c_str GROUP BY t;
SELECT LENGTH(REPEAT('ab', 700)), UCASE(SUBSTRING('envvalue', 1, 4));

-- == dates
-- setup
CREATE TABLE c_dates (k INT, d DATE, ts TIMESTAMP);
INSERT INTO c_dates VALUES (1, DATE '2024-02-10', TIMESTAMP '2024-02-10 13:14:15'), (2, DATE '2023-12-31', TIMESTAMP '2023-12-31 23:59:59'), (3, DATE '2024-03-01', TIMESTAMP '2024-03-01 00:00:00'), (4, NULL, NULL);
-- queries
SELECT k, last_day(d) FROM c_dates;
SELECT last_day(DATE '2024-02-10'), last_day(DATE '2023-02-10'), last_day('2024-04-30');
SELECT k, date_format(d, 'yyyy-MM-dd'), date_format(ts, 'HH:mm:ss'), date_format(d, 'MMM') FROM c_dates;
SELECT date_format(DATE '2024-02-10', 'dd/MM/yyyy'), date_format(TIMESTAMP '2024-02-10 13:14:15', 'yyyyMMddHHmm');
SELECT k, dayname(d), monthname(d) FROM c_dates;
SELECT dayname(DATE '2024-02-10'), monthname(DATE '2024-02-10');
SELECT now() IS NOT NULL, CAST(now() AS DATE) >= DATE '2024-01-01', typeof(now());
SELECT current_date() >= DATE '2024-01-01', current_timestamp() > TIMESTAMP '2024-01-01 00:00:00';
SELECT k, d + INTERVAL 1 DAY, d + INTERVAL '2' MONTH FROM c_dates;
SELECT k, d + INTERVAL 1 DAY, d - INTERVAL '2' DAY, INTERVAL '3' DAYS + d, d + INTERVAL '-1' DAY FROM c_dates;
SELECT k FROM c_dates WHERE d + INTERVAL '1' DAY = DATE '2024-02-11';
SELECT k, ts + INTERVAL '1' DAY FROM c_dates;
SELECT DATE '2024-01-31' + INTERVAL 1 MONTH, TIMESTAMP '2024-02-10 13:14:15' + INTERVAL 90 MINUTES;
SELECT k, date_add(d, 30), date_sub(d, 1), datediff(d, DATE '2024-01-01'), add_months(d, 1) FROM c_dates;
SELECT k, year(d), month(d), day(d), dayofweek(d), dayofyear(d), weekofyear(d), quarter(d) FROM c_dates;
SELECT k, hour(ts), minute(ts), second(ts), CAST(ts AS DATE), to_date(ts) FROM c_dates;
SELECT k, trunc(d, 'MM'), trunc(d, 'YEAR'), trunc(ts, 'QUARTER'), trunc(d, 'WEEK'), trunc(d, 'DD') FROM c_dates;
SELECT trunc(DATE '2024-09-01', 'week'), trunc('2024-05-17', 'Q'), trunc(d, NULL), typeof(trunc(d, 'mon')), trunc(ts, 'yy') FROM c_dates;
SELECT trunc(3.7);
SELECT k, date_trunc('YEAR', ts), next_day(d, 'MON') FROM c_dates;
SELECT months_between(DATE '2024-03-31', DATE '2024-01-31'), make_date(2024, 2, 29), extract(YEAR FROM DATE '2024-02-10');
SELECT to_date('2024-02-10'), to_date('10/02/2024', 'dd/MM/yyyy'), to_timestamp('2024-02-10 01:02:03');
SELECT DATE '2024-02-29', TIMESTAMP '2024-02-29 13:14:15.123456', CAST('2024-02-10' AS DATE) = DATE '2024-02-10';
SELECT d, COUNT(*) FROM c_dates GROUP BY d;

-- == numbers and statistics
-- setup
CREATE TABLE c_num (k INT, g STRING, x DOUBLE, n BIGINT, m DECIMAL(18,4), f FLOAT);
INSERT INTO c_num VALUES (1, 'a', 1.5, -9223372036854775808, 12345678901234.5678, 1.5), (2, 'a', 2.5, 9223372036854775807, -1.25, 2.0), (3, 'b', 4.0, 3, 0.0001, -0.5), (4, 'b', 8.0, NULL, NULL, NULL), (5, 'b', NULL, 7, 100.0, 4.25);
-- queries
SELECT g, stddev(x), stddev_samp(x), stddev_pop(x) FROM c_num GROUP BY g;
SELECT variance(x), var_pop(x), var_samp(x), stddev(n) FROM c_num;
SELECT corr(x, k), covar_pop(x, k), covar_samp(x, k) FROM c_num;
SELECT percentile(x, 0.5), median(x), percentile_approx(x, 0.5) FROM c_num;
SELECT skewness(x), kurtosis(x), approx_count_distinct(g), count_if(x > 2) FROM c_num;
SELECT g, sort_array(collect_list(k)), sort_array(collect_set(g)), avg(x), sum(x) FROM c_num GROUP BY g;
SELECT k, cot(x), sin(x), cos(x), tan(x), atan2(x, 1) FROM c_num;
SELECT cot(1), cot(0.5), sec(0), csc(1), pi(), degrees(pi()), radians(180);
SELECT k, sec(x), csc(x), typeof(sec(k)), csc(NULL) FROM c_num;
SELECT k, ln(x), log10(x), log2(x), exp(1), pow(x, 2), sqrt(x), cbrt(27) FROM c_num;
SELECT k, ceil(m), floor(m), round(m, 1), bround(2.5, 0), sign(x), abs(-x) FROM c_num;
SELECT k, mod(k, 3), pmod(-k, 3), k % 2, k DIV 2, greatest(k, 3), least(k, 3) FROM c_num;
SELECT conv('ff', 16, 10), bin(5), factorial(5), width_bucket(5.3, 0.2, 10.6, 5), hex(255);
SELECT k FROM c_num WHERE n = -9223372036854775808;
SELECT k FROM c_num WHERE m = 12345678901234.5678;
SELECT CAST('-9007199254740993' AS BIGINT), CAST('9007199254740993' AS BIGINT) + 0;
SELECT typeof(n), typeof(k), typeof(m), typeof(x), typeof(f), typeof(g) FROM c_num WHERE k = 1;
SELECT typeof(1), typeof(CAST(1 AS BIGINT)), typeof(1.5), typeof('a'), typeof(DATE '2024-01-01'), typeof(1e0);
SELECT k + f, typeof(k + f), n + f FROM c_num WHERE k = 3;
SELECT 1 + CAST(2.5 AS FLOAT), typeof(1 + CAST(2.5 AS FLOAT));
SELECT k FROM c_num WHERE m > 1000;
SELECT k, m * 2, m + 1, m / 4 FROM c_num;
SELECT 0x00FF;
SELECT 2147483647 + 1;
SELECT 7 % 0, 1 / 0;
SELECT CAST(12345678901 AS INT);
SELECT CAST('abc' AS INT);
SELECT CAST(k AS STRING), CAST(x AS INT), CAST(m AS DOUBLE), CAST(n AS DECIMAL(20,0)) FROM c_num;
SELECT CAST(1.5 AS DOUBLE PRECISION);
SELECT CAST('abc' AS CHARACTER VARYING(5));
SELECT CAST(1 AS INTEGER), CAST('ab' AS VARCHAR(5)), CAST('ab' AS CHAR(4)), CAST(3 AS SMALLINT), CAST(3 AS TINYINT);

-- == ranges
-- queries
SELECT * FROM range(5);
SELECT id * 2 FROM range(1, 10, 3);
SELECT count(*) FROM range(1000) WHERE id % 7 = 0;
SELECT r.id, c.k FROM range(3) r JOIN c_num c ON c.k = r.id;
SELECT count(*) FROM (SELECT CAST(NULL AS INT) AS r FROM range(0, 2, 1, 2)) WHERE r IS NULL;
SELECT typeof(id) FROM range(1);
SELECT r.id, typeof(r.id * 2), typeof(id) FROM range(1, 3) AS r;

-- == grouping
-- setup
CREATE TABLE c_grp (x INT, y INT, z STRING);
INSERT INTO c_grp VALUES (1, 10, 'a'), (2, 10, 'b'), (3, 20, 'a'), (3, 20, 'c');
-- queries
SELECT x FROM c_grp GROUP BY y;
SELECT x, z FROM c_grp GROUP BY x;
SELECT x FROM c_grp GROUP BY x;
SELECT x, y FROM c_grp GROUP BY x, y;
SELECT y, COUNT(*), MAX(z) FROM c_grp GROUP BY y HAVING COUNT(*) > 1;
SELECT y + 1 FROM c_grp GROUP BY y + 1;
SELECT y, x FROM c_grp GROUP BY 1, 2;
SELECT DISTINCT z FROM c_grp GROUP BY z, x;
SELECT y, COUNT(*) FROM c_grp GROUP BY ALL;
SELECT y, z, SUM(x) AS s FROM c_grp GROUP BY ALL;
SELECT COUNT(*), MAX(z) FROM c_grp GROUP BY ALL;
SELECT y + 1, upper(z), COUNT(DISTINCT x) FROM c_grp GROUP BY ALL HAVING COUNT(*) > 0;
SELECT x FROM c_grp ORDER BY 3;
SELECT x, y FROM c_grp ORDER BY 2 DESC, 1;

-- == names
-- queries
SELECT 1 AS "k";
SELECT x AS "k" FROM c_grp;
SELECT 1 AS `k`, 2 AS k2, 'x' AS `a b`;
SELECT 40 + 2 AS answer, 1 + 2 AS c, 'x';
SELECT `x`, `y` FROM c_grp WHERE `x` < 3;
SELECT X, Y FROM C_GRP WHERE x = 1;
SELECT c.X, Z, `Y` FROM c_grp c WHERE x = 1;
SELECT X, COUNT(*) FROM c_grp GROUP BY X ORDER BY X;
SELECT current_database(), current_catalog();
SELECT 'it''s', 'a\'b', "dq";
SELECT {;
SELECT 1 {;

-- == predicates
-- setup
CREATE TABLE c_pred (k INT, s STRING, b BINARY);
INSERT INTO c_pred VALUES (1, '1', x'30'), (2, 'two', x'31'), (3, NULL, NULL);
-- queries
SELECT x'30' IN (SELECT k FROM c_pred);
SELECT '2' IN (SELECT 2), '1' IN (SELECT k FROM c_pred), '1.0' IN (SELECT k FROM c_pred);
SELECT '2' IN (SELECT 2), '1' IN (SELECT k FROM c_pred), '5' NOT IN (SELECT k FROM c_pred);
SELECT k FROM c_pred WHERE s IN (SELECT k FROM c_pred);
SELECT 'a' IN (SELECT 1), '1.5' IN (SELECT 1.5), '2' IN (SELECT 2.0);
SELECT x'31' IN ('1', 'b'), x'32' IN ('1'), x'31' IN (SELECT s FROM c_pred WHERE s IS NOT NULL), x'30' IN (SELECT s FROM c_pred WHERE k < 3);
SELECT k FROM c_pred WHERE b IN (SELECT s FROM c_pred);
SELECT k FROM c_pred WHERE s IN (1, 2);
SELECT k FROM c_pred WHERE k IN ();
SELECT k FROM c_pred WHERE k IN (1, 3) OR s IN ('two');
SELECT k FROM c_pred WHERE s IS NOT NULL AND s <> '1';
SELECT k, b, hex(b), length(b) FROM c_pred;
SELECT k FROM c_pred WHERE s BETWEEN '0' AND '2';

-- == catalog
-- setup
CREATE TABLE c_cat (id INT COMMENT 'the key', name STRING, amount DECIMAL(10,2)) USING parquet;
CREATE TABLE c_cat_parted (v DOUBLE, day DATE) USING parquet PARTITIONED BY (day);
INSERT INTO c_cat_parted VALUES (1.5, DATE '2024-01-01'), (2.5, DATE '2024-01-02'), (3.5, DATE '2024-01-02');
CREATE VIEW c_cat_view AS SELECT id, amount FROM c_cat;
-- queries
SHOW TABLES LIKE 'c_cat*';
SHOW TABLES IN fidelity_corpus LIKE 'c_cat_p*';
SHOW VIEWS LIKE 'c_cat*';
SHOW DATABASES LIKE 'fidelity_corpus';
SHOW SCHEMAS LIKE 'fidelity_c*';
DESCRIBE c_cat;
DESCRIBE TABLE c_cat_view;
DESC c_cat_parted;
DESCRIBE c_cat id;
SHOW COLUMNS IN c_cat;
SHOW COLUMNS FROM c_cat_parted IN fidelity_corpus;
SHOW PARTITIONS c_cat_parted;
SHOW PARTITIONS c_cat;
SHOW FUNCTIONS LIKE 'lpad';
SHOW FUNCTIONS LIKE 'l*pad|rpad';
SHOW FUNCTIONS 'LPAD';
SHOW FUNCTIONS LIKE 'c_no_such*';
SHOW TABLES LIKE 'c_no_such*';
SHOW TABLES IN c_no_such_schema;
DESCRIBE c_no_such_table;
SELECT * FROM c_no_such_table;
SELECT v, day FROM c_cat_parted WHERE day = DATE '2024-01-02';
SELECT day, count(*), sum(v) FROM c_cat_parted GROUP BY day;

-- == settings
-- steps
SET spark.sql.ansi.enabled;
SET corpus.key=drei;
SET corpus.key;
SET corpus.key = vier;
SET corpus.key;
SET corpus.ratio=0.5;
SET corpus.ratio;
SET corpus.quoted = 'x y' ;
SET corpus.quoted;
SET spark.sql.variable.substitute=true;
USE default;
SELECT current_database();
USE fidelity_corpus;
SELECT current_database();
USE c_no_such_schema;
SELECT current_database();

-- == writes
-- steps
DROP TABLE IF EXISTS c_ow;
CREATE TABLE c_ow (a INT, s STRING);
INSERT INTO c_ow VALUES (1, 'a'), (2, 'b');
INSERT OVERWRITE TABLE c_ow VALUES (3, 'c');
SELECT a, s FROM c_ow;
INSERT OVERWRITE c_ow SELECT a + 10, upper(s) FROM c_ow;
SELECT a, s FROM c_ow;
INSERT INTO TABLE c_ow VALUES (4, 'd');
INSERT INTO c_ow (a, s) VALUES (5, 'e');
INSERT INTO c_ow SELECT k, s FROM c_str WHERE k < 3;
INSERT INTO c_ow VALUES (6, 'f', 7);
INSERT INTO c_ow (a, zz) VALUES (6, 'f');
INSERT INTO c_ow (zz) SELECT 1;
SELECT a, s FROM c_ow;
UPDATE c_ow SET zz = 1 WHERE a = 1;
TRUNCATE TABLE c_ow;
SELECT COUNT(*) FROM c_ow;
DROP TABLE IF EXISTS c_ctas;
CREATE TABLE c_ctas USING parquet AS SELECT z, count(*) AS n FROM c_grp GROUP BY z;
SELECT z, n FROM c_ctas;
DROP TABLE IF EXISTS c_ctas2;
CREATE TABLE c_ctas2 AS SELECT 7 AS x;
SELECT x FROM c_ctas2;

-- == floats
-- steps
DROP TABLE IF EXISTS c_fl;
CREATE TABLE c_fl (k INT, f FLOAT, d DOUBLE);
INSERT INTO c_fl VALUES (1, 1.1, 1.1), (2, 0.1, 0.1), (3, NULL, 2.5), (4, 16777217, 16777217);
INSERT INTO c_fl SELECT 5, d * 3, d FROM c_fl WHERE k = 2;
SELECT k, f, CAST(f AS DOUBLE), f = d, f = 1.1, f * 2 FROM c_fl;
SELECT k FROM c_fl WHERE f = CAST(0.1 AS FLOAT);
SELECT k FROM c_fl WHERE f = 0.1;

-- == tables
-- steps
DROP TABLE IF EXISTS c_ddl;
CREATE TABLE c_ddl (id BIGINT NOT NULL, name VARCHAR(20));
CREATE TABLE c_ddl (id INT);
CREATE TABLE IF NOT EXISTS c_ddl (id INT);
ALTER TABLE c_ddl ADD COLUMNS (extra STRING);
INSERT INTO c_ddl VALUES (1, 'one', 'e');
SELECT * FROM c_ddl;
DESCRIBE c_ddl;
DROP TABLE IF EXISTS c_ddl_renamed;
ALTER TABLE c_ddl RENAME TO c_ddl_renamed;
SELECT id, name, extra FROM c_ddl_renamed;
DROP TABLE c_ddl_renamed;
DROP TABLE c_ddl_renamed;
DROP TABLE IF EXISTS c_ddl_renamed;
DROP TABLE IF EXISTS c_types;
CREATE TABLE c_types (a CHARACTER VARYING(10), b DOUBLE PRECISION);
DROP TABLE IF EXISTS c_pk;
CREATE TABLE c_pk (id INT PRIMARY KEY, v STRING);
DROP TABLE IF EXISTS c_uniq;
CREATE TABLE c_uniq (t TEXT UNIQUE);
CREATE INDEX c_idx ON c_no_such_table (a);
CREATE INDEX c_idx2 ON c_grp (x DESC);
DROP TRIGGER c_no_trigger;
REINDEX c_grp;
DROP TABLE IF EXISTS c_rowfmt;
CREATE TABLE c_rowfmt ROW FORMAT DELIMITED FIELDS TERMINATED BY ',' AS SELECT 'one' AS a, 'x' AS b;
SELECT * FROM c_rowfmt;
DROP TABLE c_rowfmt;
CREATE TABLE c_rowfmt ROW FORMAT DELIMITED NULL DEFINED AS 'N' AS SELECT 'two' AS a;
SELECT * FROM c_rowfmt;
DROP TABLE c_rowfmt;

-- == views
-- steps
CREATE OR REPLACE TEMPORARY VIEW c_tv AS SELECT 1 AS one, 'x' AS two;
SELECT one, two FROM c_tv;
CREATE OR REPLACE TEMPORARY VIEW c_tv AS SELECT -1 AS x, 'a' AS s;
SELECT * FROM c_tv;
DROP VIEW c_tv;
SELECT * FROM c_tv;
CREATE OR REPLACE GLOBAL TEMPORARY VIEW c_gv AS SELECT 8 AS k;
SELECT * FROM global_temp.c_gv;
DROP VIEW global_temp.c_gv;
DROP VIEW IF EXISTS global_temp.c_gv;
DROP VIEW IF EXISTS c_pv;
CREATE OR REPLACE VIEW c_pv AS SELECT x * 2 AS dbl FROM c_grp;
SELECT dbl + 1 FROM c_pv;
DROP VIEW c_pv;

-- == caching
-- steps
CACHE TABLE c_grp;
SELECT COUNT(*) FROM c_grp;
UNCACHE TABLE c_grp;
UNCACHE TABLE IF EXISTS c_grp;
CACHE TABLE c_cached AS SELECT y, COUNT(*) AS n FROM c_grp GROUP BY y;
SELECT y, n FROM c_cached;
UNCACHE TABLE c_cached;
DROP VIEW IF EXISTS c_cached;
CACHE LAZY TABLE c_str;
CLEAR CACHE;
REFRESH TABLE c_grp;
REFRESH TABLE c_no_such_table;

-- == databases
-- steps
DROP DATABASE IF EXISTS c_db CASCADE;
CREATE DATABASE c_db;
CREATE DATABASE c_db;
CREATE DATABASE IF NOT EXISTS c_db;
CREATE TABLE c_db.t (id INT, s STRING) USING parquet;
INSERT INTO c_db.t VALUES (1, 'a'), (2, 'b');
SELECT id, s FROM c_db.t;
SHOW TABLES IN c_db;
USE c_db;
SELECT COUNT(*) FROM t;
USE fidelity_corpus;
DROP DATABASE c_db;
DROP DATABASE c_db CASCADE;
DROP SCHEMA IF EXISTS c_schema CASCADE;
CREATE SCHEMA c_schema;
CREATE TABLE c_schema.t2 AS SELECT 1 AS a;
SELECT a FROM c_schema.t2;
DROP SCHEMA c_schema CASCADE;
SELECT a FROM c_schema.t2;
