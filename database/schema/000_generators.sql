-- Key generators: every surrogate key comes from G_ID; asset movements use GEN_TS_ID.
CREATE SEQUENCE G_ID;
CREATE SEQUENCE GEN_TS_ID;
