-- Tables read by the CTB443 parameter screen and its report. Plain SQL that both SQLite and
-- Firebird 3 accept, so one text serves every supported server. Statements end with ';' at
-- the end of a line.
-- Account codes are kept with their dots ("1.1.01.001.0001") and dates in SQLite are TEXT
-- 'YYYY-MM-DD', which sorts and compares like a date.
-- One-letter flags are VARCHAR(1), not CHAR(1): in a UTF8 Firebird database Qt's driver reads a
-- CHAR(1) as four bytes and hands back 'S' followed by three spaces.

CREATE TABLE EMPRESA (
  CDEMPRESA VARCHAR(2) NOT NULL PRIMARY KEY,
  NMEMPRESA VARCHAR(40) NOT NULL
);

-- CDNVCONTCTBL is the level '1'..'5'; TPCONTCTBL 'S' synthetic (levels 1-4) or 'A' analytic
-- (level 5); FLCCUSTO 'S' when the account's entries must be allocated to cost centres.
CREATE TABLE CONTCTBL (
  CDCONTCTBL VARCHAR(20) NOT NULL PRIMARY KEY,
  NMCONTCTBL VARCHAR(40) NOT NULL,
  CDNVCONTCTBL VARCHAR(1) NOT NULL,
  TPCONTCTBL VARCHAR(1) NOT NULL,
  FLCCUSTO VARCHAR(1) NOT NULL
);

CREATE TABLE HISTPADR (
  CDHISTPADR VARCHAR(4) NOT NULL PRIMARY KEY,
  DSHISTPADR VARCHAR(60) NOT NULL
);

CREATE TABLE CCUSTO (
  CDCCUSTO VARCHAR(6) NOT NULL PRIMARY KEY,
  NMCCUSTO VARCHAR(40) NOT NULL
);

-- One side of a ledger entry: TPLANCCTBL 'D' debit or 'C' credit.
CREATE TABLE LANCCTBL (
  CDEMPRESA VARCHAR(2) NOT NULL,
  NRLANCCTBL INTEGER NOT NULL,
  DTLANCCTBL DATE NOT NULL,
  CDCONTCTBL VARCHAR(20) NOT NULL,
  TPLANCCTBL VARCHAR(1) NOT NULL,
  VLLANCCTBL NUMERIC(15,2) NOT NULL,
  CDHISTPADR VARCHAR(4) NOT NULL,
  DSCOMPLHIST VARCHAR(100),
  PRIMARY KEY (CDEMPRESA, NRLANCCTBL)
);

-- Cost-centre allocation of an entry; an entry on an account with FLCCUSTO 'S' and no row
-- here is what the report lists. The primary key serves that existence check.
CREATE TABLE LANCCCUSTO (
  CDEMPRESA VARCHAR(2) NOT NULL,
  NRLANCCTBL INTEGER NOT NULL,
  CDCCUSTO VARCHAR(6) NOT NULL,
  VLLANCCCUSTO NUMERIC(15,2) NOT NULL,
  PRIMARY KEY (CDEMPRESA, NRLANCCTBL, CDCCUSTO)
);

-- The report filters by company and period first, then by account range and history.
CREATE INDEX IX_LANCCTBL_EMPRESA_DATA ON LANCCTBL (CDEMPRESA, DTLANCCTBL);
-- The report's order: a company's entries account by account, each by date and number, so that
-- its rows come in the order of its pages without a sort before the first.
CREATE INDEX IX_LANCCTBL_EMPRESA_CONTA ON LANCCTBL (CDEMPRESA, CDCONTCTBL, DTLANCCTBL, NRLANCCTBL);
CREATE INDEX IX_LANCCTBL_CONTA ON LANCCTBL (CDCONTCTBL);
CREATE INDEX IX_LANCCTBL_HISTORICO ON LANCCTBL (CDHISTPADR);
