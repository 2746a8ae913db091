<!DOCTYPE html>
<html lang="ko">
<head><meta charset="utf-8"><title>개인정보 판매 거부</title></head>
<body>
<h1>개인정보 판매 거부</h1>
<p>이 개발용 빌드는 어떤 정보도 판매하거나 공유하지 않으며, 이 컴퓨터 밖으로 나가는 정보가 없습니다.</p>
</body>
</html>
