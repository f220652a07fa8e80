// The exported ODBC entry points are added here as the ODBC layer is built.
// Until then the library exports nothing but still links every internal library,
// so a missing symbol anywhere below shows up at link time.
