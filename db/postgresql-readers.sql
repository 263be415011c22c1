-- The screens' role on a PostgreSQL database: it logs in and reads, nothing else. Run by
-- scripts/dbinit with psql, which fills :'reader_password' and :"database" quoted.
SELECT 'CREATE ROLE contabil_leitor LOGIN'
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'contabil_leitor') \gexec
ALTER ROLE contabil_leitor WITH LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS
  PASSWORD :'reader_password';
-- Refused before a write is tried; and were a session to switch it off, the role still has
-- no right to write anything.
ALTER ROLE contabil_leitor SET default_transaction_read_only = on;
REVOKE ALL ON DATABASE :"database" FROM PUBLIC;
GRANT CONNECT ON DATABASE :"database" TO contabil_leitor;
REVOKE ALL ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO contabil_leitor;
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM contabil_leitor;
GRANT SELECT ON ALL TABLES IN SCHEMA public TO contabil_leitor;
