"""Two connections of one process through unixODBC (pyodbc), each running one query.

Usage: browser_sign_in.py <connection string>
Prints the answer of each connection's query, one a line; any failure ends the process with the
driver's error on standard error.
"""
import sys

import pyodbc

for _ in range(2):
    connection = pyodbc.connect(sys.argv[1], autocommit=True)
    print(connection.cursor().execute("SELECT 40 + 2 AS answer").fetchone()[0])
    connection.close()
