-- The structure of the database itself. G_STRUCTURE_VERSION holds the version of the structure: the
-- build writes the time it built the standard database; the program brings a working database of an
-- older version up to date at start. STRUCTURE_STEPS lists the one-time upgrade steps applied.
CREATE SEQUENCE G_STRUCTURE_VERSION;

CREATE TABLE STRUCTURE_STEPS (
    STEP    INTEGER NOT NULL,
    APPLIED TIMESTAMP NOT NULL,
    CONSTRAINT PK_STRUCTURE_STEPS PRIMARY KEY (STEP)
);

-- The journal's size (CTKT_D's lines) when PTHONGKE last recomputed the index statistics; LINES NULL
-- (or no row) when they are due whatever the size: a structure upgrade or a year's restore changed
-- the tables beneath them. One row, ID 1.
CREATE TABLE JOURNAL_STATS (
    ID        SMALLINT NOT NULL,
    LINES     BIGINT,
    REFRESHED TIMESTAMP,
    CONSTRAINT PK_JOURNAL_STATS PRIMARY KEY (ID)
);
