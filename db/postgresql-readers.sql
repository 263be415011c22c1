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
-- Every client shares the reading role, and PUBLIC may by default call functions that act
-- beyond reading: create, write or remove large objects, and end or cancel other sessions
-- (the other users' own screens). Functions belong to one database: revoked here, in the
-- application's, where the start check looks for them.
SELECT format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', to_regprocedure('pg_catalog.' || f))
  FROM unnest(ARRAY['lo_create(oid)', 'lo_creat(integer)', 'lo_from_bytea(oid,bytea)', 'lo_import(text)',
                    'lo_import(text,oid)', 'lo_export(oid,text)', 'lo_put(oid,bigint,bytea)', 'lowrite(integer,bytea)',
                    'lo_truncate(integer,integer)', 'lo_truncate64(integer,bigint)', 'lo_unlink(oid)',
                    'pg_terminate_backend(integer,bigint)', 'pg_terminate_backend(integer)',
                    'pg_cancel_backend(integer)']) AS f
 WHERE to_regprocedure('pg_catalog.' || f) IS NOT NULL \gexec
-- Extensions that reach other connections or the server's files, where installed: none of
-- their functions for anyone but their owner.
SELECT format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', d.objid::regprocedure)
  FROM pg_extension e
  JOIN pg_depend d ON d.refclassid = 'pg_extension'::regclass AND d.refobjid = e.oid
                  AND d.classid = 'pg_proc'::regclass AND d.deptype = 'e'
 WHERE e.extname IN ('dblink', 'postgres_fdw', 'adminpack', 'file_fdw') \gexec
