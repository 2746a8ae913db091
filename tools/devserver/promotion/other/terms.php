<!DOCTYPE html>
<html lang="ko">
<head><meta charset="utf-8"><title>이용약관</title></head>
<body>
<h1>이용약관</h1>
<p>이 빌드는 시험용 개발 빌드입니다.</p>
</body>
</html>
