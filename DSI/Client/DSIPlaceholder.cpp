// Keeps the DSI library non-empty until its first class lands.
