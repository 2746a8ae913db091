'use strict';
// The tests' S3 server: s3rver behind a front that checks every request's Signature Version 4 with the
// secret it was started with (s3rver itself only looks the access key up). Both listen on 127.0.0.1 with
// ports the system picks; the front's port is printed as "PORT <n>". The server ends when its standard
// input closes, so a test that dies never leaves it running.
//
//   S3_ACCESS_KEY_ID=... S3_SECRET_ACCESS_KEY=... S3_BUCKETS=a,b NODE_PATH=<node_modules> node serve.js DIR

const crypto = require('crypto');
const http = require('http');
const S3rver = require('s3rver');
const AWSAccount = require('s3rver/lib/models/account');
const FilesystemStore = require('s3rver/lib/stores/filesystem');

const accessKeyId = process.env.S3_ACCESS_KEY_ID;
const secret = process.env.S3_SECRET_ACCESS_KEY;
const region = 'us-east-1';
if (!accessKeyId || !secret || !process.argv[2]) {
  console.error('serve.js needs S3_ACCESS_KEY_ID, S3_SECRET_ACCESS_KEY and a data folder');
  process.exit(2);
}

// s3rver deletes the keys of one multi-delete all at once, and two deletes that both empty a folder race to
// remove it (the loser answers 500). One at a time they do not.
const deleteOne = FilesystemStore.prototype.deleteObject;
let deletes = Promise.resolve();
FilesystemStore.prototype.deleteObject = function deleteObject(...args) {
  const run = deletes.then(() => deleteOne.apply(this, args));
  deletes = run.catch(() => {});
  return run;
};

// Only the test's own key is known.
AWSAccount.DUMMY_ACCOUNT.revokeAccessKey('S3RVER');
AWSAccount.DUMMY_ACCOUNT.createKeyPair(accessKeyId, secret);

const encode = text =>
  encodeURIComponent(text).replace(/[!'()*]/g, c => '%' + c.charCodeAt(0).toString(16).toUpperCase());
const hmac = (key, data) => crypto.createHmac('sha256', key).update(data).digest();
const sha256 = data => crypto.createHash('sha256').update(data).digest('hex');

function refusal(res, code, message) {
  res.writeHead(403, { 'Content-Type': 'application/xml' });
  res.end(`<?xml version="1.0" encoding="UTF-8"?><Error><Code>${code}</Code><Message>${message}</Message></Error>`);
}

// The reason the request's signature does not hold, or null when it does.
function checkSignature(req, body) {
  const auth = req.headers['authorization'] || '';
  const match = /^AWS4-HMAC-SHA256 Credential=([^/]+)\/(\d{8})\/([^/]+)\/s3\/aws4_request, ?SignedHeaders=([a-z0-9;-]+), ?Signature=([0-9a-f]{64})$/.exec(auth);
  if (!match) return 'no Signature Version 4 authorization';
  const [, keyId, date, signedRegion, signedHeaders, signature] = match;
  if (keyId !== accessKeyId) return 'unknown access key';
  if (signedRegion !== region) return 'wrong region';
  const amzDate = req.headers['x-amz-date'] || '';
  if (!/^\d{8}T\d{6}Z$/.test(amzDate) || amzDate.slice(0, 8) !== date) return 'bad x-amz-date';
  const when = Date.UTC(+amzDate.slice(0, 4), +amzDate.slice(4, 6) - 1, +amzDate.slice(6, 8), +amzDate.slice(9, 11), +amzDate.slice(11, 13), +amzDate.slice(13, 15));
  if (Math.abs(Date.now() - when) > 15 * 60 * 1000) return 'request time too far from now';
  const payloadHash = req.headers['x-amz-content-sha256'];
  if (payloadHash !== sha256(body)) return 'body does not match x-amz-content-sha256';
  const names = signedHeaders.split(';');
  for (const required of ['host', 'x-amz-date', 'x-amz-content-sha256'])
    if (!names.includes(required)) return `${required} is not signed`;
  const [rawPath, rawQuery = ''] = req.url.split('?', 2);
  const query = rawQuery
    .split('&')
    .filter(part => part.length > 0)
    .map(part => {
      const at = part.indexOf('=');
      const name = decodeURIComponent(at < 0 ? part : part.slice(0, at));
      const value = at < 0 ? '' : decodeURIComponent(part.slice(at + 1).replace(/\+/g, ' '));
      return [encode(name), encode(value)];
    })
    .sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : a[1] < b[1] ? -1 : a[1] > b[1] ? 1 : 0))
    .map(([name, value]) => `${name}=${value}`)
    .join('&');
  const headers = names.map(name => `${name}:${String(req.headers[name] || '').trim().replace(/\s+/g, ' ')}\n`).join('');
  const canonical = [req.method, rawPath, query, headers, signedHeaders, payloadHash].join('\n');
  const toSign = ['AWS4-HMAC-SHA256', amzDate, `${date}/${region}/s3/aws4_request`, sha256(canonical)].join('\n');
  let key = hmac('AWS4' + secret, date);
  key = hmac(key, region);
  key = hmac(key, 's3');
  key = hmac(key, 'aws4_request');
  const expected = hmac(key, toSign).toString('hex');
  if (!crypto.timingSafeEqual(Buffer.from(expected), Buffer.from(signature))) return 'signature does not match';
  return null;
}

async function main() {
  const buckets = (process.env.S3_BUCKETS || '').split(',').filter(name => name).map(name => ({ name, configs: [] }));
  const storage = new S3rver({ address: '127.0.0.1', port: 0, silent: true, directory: process.argv[2], configureBuckets: buckets });
  const inner = await storage.run();

  const front = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', chunk => chunks.push(chunk));
    req.on('end', () => {
      const body = Buffer.concat(chunks);
      const problem = checkSignature(req, body);
      if (problem) return refusal(res, 'SignatureDoesNotMatch', problem);
      const forward = http.request({ host: '127.0.0.1', port: inner.port, method: req.method, path: req.url, headers: req.headers }, answer => {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
      });
      forward.on('error', error => {
        res.writeHead(502);
        res.end(String(error));
      });
      forward.end(body);
    });
  });
  front.listen(0, '127.0.0.1', () => {
    process.stdout.write(`PORT ${front.address().port}\n`);
  });
  process.stdin.on('end', () => process.exit(0));
  process.stdin.on('error', () => process.exit(0));
  process.stdin.resume();
}

main().catch(error => {
  console.error(error);
  process.exit(1);
});
