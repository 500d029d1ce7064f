-- The structure of the database itself. G_STRUCTURE_VERSION holds the version of the structure: the
-- build writes the time it built the standard database; the program brings a working database of an
-- older version up to date at start. STRUCTURE_STEPS lists the one-time upgrade steps applied.
CREATE SEQUENCE G_STRUCTURE_VERSION;

CREATE TABLE STRUCTURE_STEPS (
    STEP    INTEGER NOT NULL,
    APPLIED TIMESTAMP NOT NULL,
    CONSTRAINT PK_STRUCTURE_STEPS PRIMARY KEY (STEP)
);
