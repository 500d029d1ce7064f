-- The standard database's journal is empty and its statistics are those of an empty journal: due
-- again once it holds a first thousand lines.
INSERT INTO JOURNAL_STATS (ID, LINES, REFRESHED) VALUES (1, 0, NULL);
